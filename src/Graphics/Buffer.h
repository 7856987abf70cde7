#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A GL buffer object and the CPU copy of its contents. The copy goes once the GL buffer
// holds it (the GL keeps its own), unless the buffer is told to keep it: a buffer made
// from bytes that cannot be read again (not from a file) must be able to upload again
// after the context was re-created.
template <class T>
class Buffer {
public:
    Buffer(uint32_t count_, uint32_t elementSize_, std::vector<uint8_t> bytes)
        : count(count_), elementSize(elementSize_), byteSize(uint32_t(bytes.size())),
          data(std::move(bytes)) {}
    virtual ~Buffer() { Release(); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // The CPU copy; null once it has gone to the GL.
    virtual const uint8_t* Data() const { return data.empty() ? nullptr : data.data(); }
    // Deletes the GL buffer; the CPU copy stays if it is still there.
    virtual void Release();
    // Forgets the GL name without deleting it (its context is gone).
    void Forget() { glName = 0; }
    // Creates the GL buffer from the CPU copy unless it exists; needs a current context.
    // Then the copy goes, unless keepCopy is set.
    bool Upload();
    // Whether the CPU copy is still there to upload from.
    bool HasCopy() const { return !data.empty(); }
    // The contents: the CPU copy, or read back from the GL buffer (for tools that look at
    // the vertices; needs the context). Empty when neither is there.
    std::vector<uint8_t> Contents() const;

    uint32_t count;
    uint32_t elementSize;
    uint32_t byteSize;
    std::vector<uint8_t> data;
    uint32_t usage = 0x88E4;  // GL_STATIC_DRAW
    uint32_t glName = 0;
    bool keepCopy = false;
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
