/*
 * Builds and applies 3 x 3 transforms. Each Transform2D step fills in a fresh identity matrix and
 * multiplies it onto the left of the current one, so the steps act on a point in the order they
 * were called.
 */
#include "core/Matrix.h"

#include <cmath>

namespace Kite {

Matrix3::Matrix3()
{
    LoadIdentity();
}

void Matrix3::LoadIdentity()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = (i == j) ? 1.0f : 0.0f;
}

Matrix3 Matrix3::Multiply(const Matrix3& other) const
{
    // Kept apart from both factors, whose entries are still being read while it is filled.
    Matrix3 result;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += static_cast<double>(m[i][k]) * static_cast<double>(other.m[k][j]);
            result.m[i][j] = static_cast<float>(sum);
        }
    }
    return result;
}

void Matrix3::TransformPoint(float x, float y, float& outX, float& outY) const
{
    float rx = m[0][0] * x + m[0][1] * y + m[0][2];
    float ry = m[1][0] * x + m[1][1] * y + m[1][2];
    outX = rx;
    outY = ry;
}

void Matrix3::TransformVector(float x, float y, float z, float& outX, float& outY, float& outZ) const
{
    float rx = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    float ry = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    float rz = m[2][0] * x + m[2][1] * y + m[2][2] * z;
    outX = rx;
    outY = ry;
    outZ = rz;
}

void Transform2D::Translate(float tx, float ty)
{
    Matrix3 t;
    t.m[0][2] = tx;
    t.m[1][2] = ty;
    static_cast<Matrix3&>(*this) = t.Multiply(*this);
}

// A positive angle turns the x axis towards negative y: a quarter turn takes (1, 0) to (0, -1), up
// to rounding.
void Transform2D::RotateRad(float angle)
{
    Matrix3 r;
    float c = std::cos(angle);
    float s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    static_cast<Matrix3&>(*this) = r.Multiply(*this);
}

// A translation already held is scaled too: Translate(10, 0) then Scale(2, 2) gives m[0][2] = 20,
// while the reverse order gives 10.
void Transform2D::Scale(float sx, float sy)
{
    Matrix3 s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    static_cast<Matrix3&>(*this) = s.Multiply(*this);
}

}  // namespace Kite
