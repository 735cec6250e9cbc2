// The bit buffer under demo streams and files. The input is read as a little program:
// 3 bits choose the next read, whose value is written into a second buffer; reading
// that buffer back with the same program must give the same values.
#include "core/Buffer.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Value
{
    int kind;
    int count;
    long long number;
    std::string bytes;
};

void Write(Kite::Buffer& out, const Value& v)
{
    switch (v.kind) {
    case 0:
        out.WriteNumBits(int(v.number), v.count);
        break;
    case 1:
        out.WriteByte(uint8_t(v.number));
        break;
    case 2:
        out.WriteBoolean(v.number != 0);
        break;
    case 3:
        out.WriteShort(int16_t(v.number));
        break;
    case 4:
        out.WriteLong(int32_t(v.number));
        break;
    case 5:
        out.WriteString(v.bytes);
        break;
    default:
        out.WriteBytes(v.bytes.data(), int(v.bytes.size()));
        break;
    }
}

Value Read(Kite::Buffer& in, int kind, int count, bool isSigned)
{
    Value v{kind, count, 0, {}};
    switch (kind) {
    case 0:
        v.number = in.ReadNumBits(count, isSigned);
        break;
    case 1:
        v.number = in.ReadByte();
        break;
    case 2:
        v.number = in.ReadBoolean();
        break;
    case 3:
        v.number = in.ReadShort();
        break;
    case 4:
        v.number = in.ReadLong();
        break;
    case 5:
        v.bytes = in.ReadString();
        break;
    default:
        v.bytes.assign(size_t(count), '\0');
        in.ReadBytes(&v.bytes[0], count);
        break;
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kite::Buffer in;
    in.SetData(data, int(size));
    in.SeekFront();
    (void)in.GetDataPtr();

    struct Step
    {
        int kind, count;
        bool isSigned;
    };
    std::vector<Step> steps;
    std::vector<Value> values;
    Kite::Buffer out;
    for (int n = 0; n < 4096 && !in.AtEnd(); ++n) {
        const int op = in.ReadNumBits(3, false);
        Step s{op == 7 ? 6 : op, 0, false};
        if (s.kind == 0) {
            s.count = in.ReadNumBits(6, false) - 8;  // below 1 and above 32 too
            s.isSigned = in.ReadNumBits(1, false) != 0;
        } else if (s.kind == 6) {
            s.count = in.ReadNumBits(4, false);
        }
        Value v = Read(in, s.kind, s.count, s.isSigned);
        // A value read unsigned from fewer than 32 bits is written back with as many bits;
        // a signed one came from the same count of bits.
        Write(out, v);
        steps.push_back(s);
        values.push_back(v);
    }

    out.SeekFront();
    for (size_t i = 0; i < steps.size(); ++i) {
        const Value back = Read(out, steps[i].kind, steps[i].count, steps[i].isSigned);
        if (back.number != values[i].number || back.bytes != values[i].bytes)
            std::abort();  // a written value does not read back
    }
    return 0;
}
