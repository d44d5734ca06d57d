// A running 64-bit FNV-1a hash of a world's state, for comparing two runs bit for bit.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/core/Math.h"

namespace horde {

class StateHasher {
public:
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) requires std::is_arithmetic_v<T> {
        bytes(&v, sizeof v);
    }
    void add(std::string_view s) {
        bytes(s.data(), s.size());
        add(s.size());
    }
    void add(Vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(Quat q) {
        add(q.x);
        add(q.y);
        add(q.z);
        add(q.w);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

}  // namespace horde
