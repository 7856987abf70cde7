#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A GL buffer object with the CPU copy of its contents, kept for the buffer's lifetime
// so it can be uploaded again after the context was re-created.
template <class T>
class Buffer {
public:
    Buffer(uint32_t count_, uint32_t elementSize_, std::vector<uint8_t> bytes)
        : count(count_), elementSize(elementSize_), byteSize(uint32_t(bytes.size())),
          data(std::move(bytes)) {}
    virtual ~Buffer() { Release(); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    virtual const uint8_t* Data() const { return data.data(); }
    // Deletes the GL buffer; the CPU copy stays.
    virtual void Release();
    // Forgets the GL name without deleting it (its context is gone).
    void Forget() { glName = 0; }
    // Creates the GL buffer from the CPU copy unless it exists; needs a current context.
    bool Upload();

    uint32_t count;
    uint32_t elementSize;
    uint32_t byteSize;
    std::vector<uint8_t> data;
    uint32_t usage = 0x88E4;  // GL_STATIC_DRAW
    uint32_t glName = 0;
};

class VertexBuffer : public Buffer<VertexBuffer> {
public:
    using Buffer::Buffer;
    static constexpr uint32_t kTarget = 0x8892;  // GL_ARRAY_BUFFER
};

class IndexBuffer : public Buffer<IndexBuffer> {
public:
    using Buffer::Buffer;
    static constexpr uint32_t kTarget = 0x8893;  // GL_ELEMENT_ARRAY_BUFFER
};

extern template class Buffer<VertexBuffer>;
extern template class Buffer<IndexBuffer>;
