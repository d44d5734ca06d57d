// 4x4 matrices for the renderer: column-major like GL, built from the engine's left-handed frame.
#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace horde::frontend {

// m[c * 4 + r]: column c, row r (the layout glUniformMatrix4fv takes without transposing).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& b) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * b.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    Vec3 transformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    Vec3 column(int c) const { return {at(0, c), at(1, c), at(2, c)}; }

    static Mat4 translation(Vec3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scale(Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotation(Quat q) {
        Mat4 r;
        Vec3 x = q * Vec3::right(), y = q * Vec3::up(), z = q * Vec3::forward();
        r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
        r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
        r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
        return r;
    }
    // Object to world: translate(p) * rotate(q).
    static Mat4 pose(Vec3 p, Quat q) {
        Mat4 r = rotation(q);
        r.at(0, 3) = p.x;
        r.at(1, 3) = p.y;
        r.at(2, 3) = p.z;
        return r;
    }
    // World to the camera's own frame (x right, y up, z forward: still left-handed).
    static Mat4 view(Vec3 eye, Quat q) {
        Mat4 r = rotation(q.inverse());
        Vec3 t = q.inverse() * (-eye);
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    // The handedness flip: a camera frame looking along +z to GL clip space, where depth runs
    // from -w at `near` to +w at `far`. GL's own projection looks along -z; taking +z instead
    // keeps every axis's sign from world to window, so a triangle's on-screen winding is what
    // it is in the engine frame seen from the camera.
    static Mat4 perspective(float fovYDegrees, float aspect, float near, float far) {
        float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
        Mat4 r;
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (far + near) / (far - near);
        r.at(2, 3) = -2.0f * far * near / (far - near);
        r.at(3, 2) = 1;
        r.at(3, 3) = 0;
        return r;
    }
};

}  // namespace horde::frontend
