#include <gtest/gtest.h>
#include <wx/init.h>

#include <clocale>

// Narrow texts of the protocol go through the C library's multi-byte
// conversion, which speaks UTF-8 only under a UTF-8 locale.
int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 1;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
