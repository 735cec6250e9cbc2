// Every test program's result, written where tools/wine-run.sh can read it
// (VELLAMOR_TEST_RESULT names the file, a Windows path): "0" when every test
// passed, "1" when one failed. Wine's server kills a process whose exit
// takes more than a second after its last thread ended, which a loaded
// machine can make happen after all the tests have run and reported; the
// script then takes the result the program recorded over the kill. Written
// when the whole run ends (not for --gtest_list_tests); without the variable
// nothing is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class ResultRecord : public testing::EmptyTestEventListener
{
    void OnTestProgramEnd(const testing::UnitTest& unit) override
    {
        const char* path = std::getenv("VELLAMOR_TEST_RESULT");
        if (path == nullptr || *path == '\0')
            return;
        if (FILE* f = std::fopen(path, "wb")) {
            std::fprintf(f, "%d\n", unit.Passed() ? 0 : 1);
            std::fclose(f);
        }
    }
};

// Joins the listeners before gtest's main runs the tests.
const bool kRecording = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ResultRecord);
    return true;
}();

}  // namespace
