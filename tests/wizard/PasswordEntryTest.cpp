/*
 * Tests the check behind the password page. Judge maps the password and its verify entry to Keep,
 * Change, Mismatch, Unsendable or TooLong, and Message gives the refusal text for the last three.
 */
#include "wizard/PasswordEntry.h"

#include <gtest/gtest.h>

namespace {

using Verdict = PasswordEntry::Verdict;

TEST(PasswordEntry, JudgesTheTwoFields)
{
    struct Case
    {
        wxString password;
        wxString verify;
        Verdict verdict;
    };
    // Only two empty fields keep the old password; a single space is a valid new one. One field
    // filled alone is a Mismatch. The null-character case passes a length of 3 so the embedded
    // zero stays in the string. MaxBytes copies of 'x' pass, and one more is refused.
    const Case cases[] = {
        {"", "", Verdict::Keep},
        {"Secret", "Secret", Verdict::Change},
        {" ", " ", Verdict::Change},
        {"Secret", "secret", Verdict::Mismatch},
        {"Secret", "", Verdict::Mismatch},
        {"", "Secret", Verdict::Mismatch},
        {"a\tb", "a\tb", Verdict::Unsendable},
        {"a\nb", "a\nb", Verdict::Unsendable},
        {"a\rb", "a\rb", Verdict::Unsendable},
        {wxString("a\0b", 3), wxString("a\0b", 3), Verdict::Unsendable},
        {wxString(PasswordEntry::MaxBytes, 'x'), wxString(PasswordEntry::MaxBytes, 'x'), Verdict::Change},
        {wxString(PasswordEntry::MaxBytes + 1, 'x'), wxString(PasswordEntry::MaxBytes + 1, 'x'), Verdict::TooLong},
        // The limit is on the bytes the password is kept and sent as.
        {wxString(600, wxUniChar(0xe9)), wxString(600, wxUniChar(0xe9)), Verdict::TooLong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordEntry::Judge(c.password, c.verify), c.verdict) << c.password.utf8_string();
}

TEST(PasswordEntry, EveryRefusalHasAMessage)
{
    // Only the three refusing verdicts need text. The mismatch text is checked word for word
    // because the page test expects the same string in its message box.
    for (Verdict v : {Verdict::Mismatch, Verdict::Unsendable, Verdict::TooLong})
        EXPECT_FALSE(PasswordEntry::Message(v).empty());
    EXPECT_EQ(PasswordEntry::Message(Verdict::Mismatch),
              "Password verification failed. Please input the password again or leave the fields empty to skip "
              "this step.");
}

} // namespace
