#include "Graphics/Buffer.h"

#include <GL/glew.h>

#include <cstring>

#include "Graphics/GLContext.h"

template <class T>
void Buffer<T>::Release() {
    if (glName != 0 && Bedrock::HasGLContext()) glDeleteBuffers(1, &glName);
    glName = 0;
}

template <class T>
bool Buffer<T>::Upload() {
    if (glName != 0) return true;
    if (byteSize == 0 || data.size() != byteSize || !Bedrock::HasGLContext()) return false;
    const GLenum target = T::kTarget;
    glGenBuffers(1, &glName);
    glBindBuffer(target, glName);
    glBufferData(target, GLsizeiptr(byteSize), nullptr, usage);
    if (void* mapped = glMapBuffer(target, GL_WRITE_ONLY)) {
        std::memcpy(mapped, data.data(), byteSize);
        if (glUnmapBuffer(target) == GL_FALSE)  // contents lost while mapped: store them plainly
            glBufferSubData(target, 0, GLsizeiptr(byteSize), data.data());
    } else {
        glBufferSubData(target, 0, GLsizeiptr(byteSize), data.data());
    }
    glBindBuffer(target, 0);
    if (!keepCopy) std::vector<uint8_t>().swap(data);
    return true;
}

template <class T>
std::vector<uint8_t> Buffer<T>::Contents() const {
    if (!data.empty()) return data;
    std::vector<uint8_t> contents;
    if (glName == 0 || byteSize == 0 || !Bedrock::HasGLContext()) return contents;
    contents.resize(byteSize);
    const GLenum target = T::kTarget;
    glBindBuffer(target, glName);
    glGetBufferSubData(target, 0, GLsizeiptr(byteSize), contents.data());
    glBindBuffer(target, 0);
    return contents;
}

// The header declares these two instantiations extern, so they must be generated here.
template class Buffer<VertexBuffer>;
template class Buffer<IndexBuffer>;
