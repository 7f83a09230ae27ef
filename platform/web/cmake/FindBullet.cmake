# Bullet as the web dependency cache holds it: the two archives the engine links and their
# headers (CMake's own FindBullet insists on the dynamics and soft-body libraries too).
find_path(BULLET_INCLUDE_DIR btBulletCollisionCommon.h PATH_SUFFIXES bullet REQUIRED)
foreach(lib BulletCollision LinearMath)
  find_library(BULLET_${lib}_LIBRARY ${lib} REQUIRED)
  add_library(${lib} STATIC IMPORTED GLOBAL)
  set_target_properties(${lib} PROPERTIES IMPORTED_LOCATION ${BULLET_${lib}_LIBRARY})
endforeach()
set(BULLET_INCLUDE_DIRS ${BULLET_INCLUDE_DIR})
set(Bullet_FOUND TRUE)
