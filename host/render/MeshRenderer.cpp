// Mesh renderer: all of its behaviour is the renderer base's.
#include "host/render/MeshRenderer.h"
