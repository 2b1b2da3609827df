/*
 * Owns a POSIX file descriptor, with -1 standing for none. A move empties its source through
 * release(), so only one of the two objects closes the descriptor; copying is deleted because both
 * copies would close the same number.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace glyphora {

// An open file descriptor, closed when the object goes (unless released first).
class Descriptor {
  public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        // Without this test, moving an object onto itself would close the descriptor and then keep
        // its number.
        if (this != &other) {
            if (descriptor_ >= 0) ::close(descriptor_);
            descriptor_ = other.release();
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int get() const { return descriptor_; }
    // The caller takes over closing; the destructor then finds -1 and does nothing.
    int release() { return std::exchange(descriptor_, -1); }

  private:
    int descriptor_;
};

}  // namespace glyphora
