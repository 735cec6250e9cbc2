// 3 x 3 float matrices for 2-D transforms. A point (x, y) is the column
// (x, y, 1); m[0][2] and m[1][2] hold the translation.
#pragma once

namespace Kite {

class Matrix3
{
public:
    // Row by row: m[row][column].
    float m[3][3];

    // The identity.
    Matrix3();

    void LoadIdentity();

    // this x other; each entry is summed in double precision.
    Matrix3 Multiply(const Matrix3& other) const;
    Matrix3 operator*(const Matrix3& other) const { return Multiply(other); }

    // x' = m00 x + m01 y + m02, y' = m10 x + m11 y + m12 (the third row is not
    // used; no division).
    void TransformPoint(float x, float y, float& outX, float& outY) const;
    // The full product with the column (x, y, z).
    void TransformVector(float x, float y, float z, float& outX, float& outY, float& outZ) const;
};

// A matrix built up from the identity by transforms, each applied after the
// ones before it (this = T x this).
class Transform2D : public Matrix3
{
public:
    Transform2D() = default;

    void Translate(float tx, float ty);
    // Rows (cos a, sin a, 0), (-sin a, cos a, 0), (0, 0, 1).
    void RotateRad(float angle);
    void Scale(float sx, float sy);
};

}  // namespace Kite
