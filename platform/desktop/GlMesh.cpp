// Uploads procedural meshes once; they never change afterwards.
#include "platform/desktop/GlMesh.h"

#include "platform/desktop/GlApi.h"

#include <cstddef>

namespace gf {

void GlMesh::init(const MeshData& data) {
    // Releases the buffers of an earlier init, so calling it again replaces the mesh instead of
    // leaking the old objects.
    shutdown();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so this must happen while vao_ is
    // bound; draw() then needs to bind only vao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Captures the buffer now bound to GL_ARRAY_BUFFER, hence the bind of vbo_ before it.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // Unbinding keeps later element buffer binds elsewhere from altering this mesh's vertex array.
    glBindVertexArray(0);
    indexCount_ = static_cast<int>(data.indices.size());
}

void GlMesh::shutdown() {
    if (vao_ != 0) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ebo_);
        vao_ = vbo_ = ebo_ = 0;
        indexCount_ = 0;
    }
}

void GlMesh::draw() const {
    glBindVertexArray(vao_);
    // The null pointer is byte offset 0 into ebo_, not client memory.
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace gf
