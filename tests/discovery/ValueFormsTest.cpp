/*
 * Tests the discovery parsing helpers. TextPartReader splits tab-separated key:value fields and
 * can apply a KeyRule table to a NAS record. ValueForms turns text into numbers, flags, decimal
 * IPv4 addresses, MAC address halves, semicolon lists, 16-byte host name fields and wide text, and
 * turns some of these back into text. FieldsOf gathers the reader's callbacks in order so that
 * whole results can be compared at once.
 */
#include "discovery/AnswerFields.h"
#include "discovery/InetAddr.h"
#include "discovery/NAS.h"
#include "discovery/TextPartReader.h"
#include "discovery/ValueForms.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Fields = std::vector<std::pair<std::string, std::string>>;

// Passes every byte of the string, embedded NULs included, and keeps the pairs in the order the
// callback sees them.
Fields FieldsOf(const std::string& text)
{
    Fields fields;
    TextPartReader::ForEachField(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                 [&](std::string_view key, std::string_view value) {
                                     fields.emplace_back(std::string(key), std::string(value));
                                 });
    return fields;
}

} // namespace

TEST(TextPartReader, SplitsFieldsAtTabsAndKeysAtTheFirstColon)
{
    // Empty fields between tabs are skipped. A field without a colon yields itself as both key and
    // value. Only the first colon splits. A NUL byte ends the reading, so a leading NUL yields no
    // fields at all.
    const std::pair<std::string, Fields> cases[] = {
        {"A:1\t\tB:2\t", {{"A", "1"}, {"B", "2"}}},
        {"\tK:a:b", {{"K", "a:b"}}},
        {"DDNS", {{"DDNS", "DDNS"}}},
        {"E:", {{"E", ""}}},
        {"", {}},
        {std::string("A:1\tB:2\0\tC:3", 12), {{"A", "1"}, {"B", "2"}}},
        {std::string("\0A:1", 4), {}},
        {"ABCDEFG:12345678\tABCDEFGH:x\tABCDEFGHIJKLMNOPQ:a longer value:with colon\tK",
         {{"ABCDEFG", "12345678"}, {"ABCDEFGH", "x"}, {"ABCDEFGHIJKLMNOPQ", "a longer value:with colon"}, {"K", "K"}}},
        {"1234567\t12345678:\t:v\t\t\t\t\t\t\t\t\tLAST", {{"1234567", "1234567"}, {"12345678", ""}, {"", "v"}, {"LAST", "LAST"}}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(FieldsOf(text), expected) << text;
}

// Every cut of a text with fields across the eight-byte steps reads as a
// plain split reads it, from a buffer that ends where the cut does.
TEST(TextPartReader, EveryCutOfATextReadsAsAPlainSplit)
{
    // Mixes keys shorter than, equal to and longer than eight bytes with empty fields, an empty
    // key, a value that holds a colon, and an empty final value.
    const std::string text = "DEV_ID:2.1.0\tPPPoE_PassWd:p:w\tDDNS\t\tABCDEFGH:12345678\t:x\tKEY:ABCDEFGHIJKLMNOPQRS\tZ:";
    for (size_t size = 0; size <= text.size(); ++size) {
        // Copies only the bytes up to the cut, so any read past the given size leaves the
        // allocation.
        const std::vector<uint8_t> exact(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
        Fields read;
        TextPartReader::ForEachField(exact.data(), exact.size(), [&](std::string_view key, std::string_view value) {
            read.emplace_back(std::string(key), std::string(value));
        });
        Fields split;
        std::string rest = text.substr(0, size);
        // The reference split takes everything up to the next tab and drops the tab. min covers a
        // last field that has no tab after it.
        while (!rest.empty()) {
            const std::string field = rest.substr(0, rest.find('\t'));
            rest.erase(0, std::min(rest.size(), field.size() + 1));
            const size_t colon = field.find(':');
            if (colon != std::string::npos)
                split.emplace_back(field.substr(0, colon), field.substr(colon + 1));
            else if (!field.empty())
                split.emplace_back(field, field);
        }
        EXPECT_EQ(read, split) << size;
    }
}

// Keys are compared a word at a time: they must match whole, whatever their
// length and wherever they differ.
TEST(TextPartReader, KeysMatchOnlyWhole)
{
    // The key lengths 8, 16 and 18 fall on and just past eight-byte words, and the key of length 1
    // sits inside a single word.
    static const KeyRule rules[] = {
        {"ABCDEFGH", AnswerFields::DevId},
        {"ABCDEFGHIJKLMNOP", AnswerFields::ModId},
        {"ABCDEFGHIJKLMNOPQR", AnswerFields::Url},
        {"A", AnswerFields::Error},
    };
    struct Case
    {
        std::string text;
        std::string devId, modId, url, error;
    };
    // The texts that must not match differ from a key in the last byte, in the first byte, by one
    // byte of length either way, or by case. In "x:y\tA" the bare field A matches the key A, with
    // value "A".
    const Case cases[] = {
        {"ABCDEFGH:1", "1", "", "", ""},
        {"ABCDEFGX:1\tABCDEFG:1\tABCDEFGHI:1\tabcdefgh:1", "", "", "", ""},
        {"ABCDEFGHIJKLMNOP:2", "", "2", "", ""},
        {"ABCDEFGHIJKLMNOX:2\tXBCDEFGHIJKLMNOP:2\tABCDEFGHIJKLMNO:2", "", "", "", ""},
        {"ABCDEFGHIJKLMNOPQR:3", "", "", "3", ""},
        {"ABCDEFGHIJKLMNOPQX:3\tABCDEFGHIJKLMNOPQRS:3\tABCDEFGHIJKLMNOPQ:3", "", "", "", ""},
        {"A:4", "", "", "", "4"},
        {"x:y\tA", "", "", "", "A"},
        {"A:4\tABCDEFGHIJKLMNOPQR:3\tABCDEFGH:1", "1", "", "3", "4"},
    };
    for (const Case& c : cases) {
        NAS record;
        const std::vector<uint8_t> exact(c.text.begin(), c.text.end());
        TextPartReader::Apply(exact.data(), exact.size(), rules, record);
        EXPECT_EQ(record.GetDevID(), c.devId) << c.text;
        EXPECT_EQ(record.GetModID(), c.modId) << c.text;
        EXPECT_EQ(record.GetURL(), c.url) << c.text;
        EXPECT_EQ(record.GetError(), c.error) << c.text;
    }
}

TEST(TextPartReader, ReadsNoByteBeyondTheGivenSize)
{
    // A size of 5 covers "A:1\tB", so the last field read is B with no colon, and ":2" is never
    // touched.
    const std::string bytes = "A:1\tB:2";
    const Fields fields = [&] {
        Fields out;
        TextPartReader::ForEachField(reinterpret_cast<const uint8_t*>(bytes.data()), 5,
                                     [&](std::string_view key, std::string_view value) {
                                         out.emplace_back(std::string(key), std::string(value));
                                     });
        return out;
    }();
    EXPECT_EQ(fields, (Fields{{"A", "1"}, {"B", "B"}}));
}

TEST(ValueForms, NumbersReadLeadingDigitsAndKeepLowBits)
{
    // Leading spaces are skipped, a sign is accepted, reading stops at the first non-digit, and
    // text with no digits gives 0. Overflow keeps the low 32 bits: 4294967297 is 2^32 + 1 and
    // reads as 1.
    const std::pair<const char*, int32_t> cases[] = {
        {"42", 42},           {"  7x", 7},          {"-1", -1},          {"+5", 5},
        {"", 0},              {"DDNS", 0},          {"258", 258},        {"2147483647", 2147483647},
        {"4294967297", 1},    {"99999999999999999999999999999", static_cast<int32_t>(0x9fffffffu)},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReadNumber(text), expected) << text;
    // Any nonzero digit counts as set, not only 1, while a letter such as Y does not.
    EXPECT_TRUE(ReadFlag("1"));
    EXPECT_TRUE(ReadFlag("7"));
    EXPECT_FALSE(ReadFlag("0"));
    EXPECT_FALSE(ReadFlag("Y"));
}

TEST(ValueForms, DecimalAddressesReadAndWriteLittleEndian)
{
    const std::pair<const char*, const char*> cases[] = {
        {"67305985", "1.2.3.4"},         {"0", "0.0.0.0"},
        {"", "0.0.0.0"},                 {"abc", "0.0.0.0"},
        {"4294967295", "255.255.255.255"}, {"4294967296", "255.255.255.255"},
        {"123456789012345678901234567890", "255.255.255.255"},
        {"16820416", "192.168.0.1"},     {"150997604", "100.10.0.9"},
    };
    for (const auto& [text, dotted] : cases)
        EXPECT_EQ(DottedText(ReadDecimalAddress(text)), dotted) << text;
    // inet_addr yields the address bytes in network order. The text must be the decimal that the
    // reading side turns back into the same dotted address.
    EXPECT_EQ(DecimalAddressText(inet_addr("1.2.3.4")), "67305985");
    EXPECT_EQ(DecimalAddressText(inet_addr("192.168.0.1")), "16820416");
}

TEST(ValueForms, MacPairsSplitTheAddressInHalves)
{
    const uint8_t mac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    // The first three bytes make one number and the last three the other, joined by '@': 0x021122
    // is 135458 and 0x334455 is 3359829.
    EXPECT_EQ(MacPairText(mac), std::to_string(0x021122) + "@" + std::to_string(0x334455));

    // Text without '@' fills only the first half, so 258 gives 00:01:02. Each half keeps its low
    // 24 bits, so -1 gives ff:ff:ff.
    const std::pair<std::string, const char*> cases[] = {
        {MacPairText(mac), "02:11:22:33:44:55"},
        {"0@0", "00:00:00:00:00:00"},
        {"16777215@1", "ff:ff:ff:00:00:01"},
        {"258", "00:01:02:00:00:00"},
        {"@x", "00:00:00:00:00:00"},
        {"99999999999999@-1", "7a:3f:ff:ff:ff:ff"},
    };
    for (const auto& [text, expected] : cases) {
        uint8_t out[6];
        ReadMacPair(text, out);
        EXPECT_EQ(MacText(out), expected) << text;
    }
}

TEST(ValueForms, ListsCountTheirSemicolons)
{
    // Each ';' ends one entry and any text after the last ';' is dropped. So "a;b" gives only "a",
    // ";" gives one empty entry, and text with no ';' gives none.
    const std::pair<const char*, std::vector<wxString>> cases[] = {
        {"a;b", {"a"}}, {"a;b;", {"a", "b"}}, {"", {}}, {";", {""}}, {"no entry", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReadList(text), expected) << text;
}

TEST(ValueForms, HostNameFieldHoldsSixteenBytes)
{
    // A guard byte past the field shows whether a long name writes beyond the 16 bytes.
    uint8_t field[HostNameFieldSize + 1];
    field[HostNameFieldSize] = 0xee;

    WriteHostNameField("abc", field);
    // A short name is padded with NULs to all 16 bytes. A 16-byte name fills the field with no
    // terminator and still reads back whole, and a longer name is cut to 16 bytes.
    EXPECT_EQ(std::memcmp(field, "abc\0\0\0\0\0\0\0\0\0\0\0\0\0", HostNameFieldSize), 0);
    EXPECT_EQ(ReadHostNameField(field), "abc");

    WriteHostNameField("0123456789abcdef", field);
    EXPECT_EQ(std::memcmp(field, "0123456789abcdef", HostNameFieldSize), 0);
    EXPECT_EQ(ReadHostNameField(field), "0123456789abcdef");

    WriteHostNameField(std::string(300, 'x'), field);
    EXPECT_EQ(ReadHostNameField(field), wxString(HostNameFieldSize, 'x'));
    EXPECT_EQ(field[HostNameFieldSize], 0xee);
}

TEST(ValueForms, NarrowTextFollowsTheLocale)
{
    // The expected narrow bytes are UTF-8, so this passes only where the C library's narrow
    // encoding is UTF-8.
    const wxString wide = wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f");
    std::string narrow;
    ASSERT_TRUE(WideToNarrow(wide, narrow));
    EXPECT_EQ(narrow, "Gr\xc3\xbc\xc3\x9f");
    EXPECT_EQ(NarrowToWide(narrow), wide);
    // An empty wide string converts successfully and replaces the earlier narrow text.
    EXPECT_TRUE(WideToNarrow(wxString(), narrow));
    EXPECT_EQ(narrow, "");
}

// Plain ASCII takes a shortcut past the locale's conversion; every text
// must read exactly as the conversion reads it.
TEST(ValueForms, NarrowTextReadsAsTheLocalesConversionReadsIt)
{
    // The cases cover control characters, non-ASCII text, invalid UTF-8, an embedded NUL, lengths
    // around 512, and a long ASCII run that ends in a non-ASCII character.
    const std::string cases[] = {
        "",
        "http://192.0.2.10",
        std::string("\x01\t\x7f~ "),
        "Gr\xc3\xbc\xc3\x9f",
        "bad \xff utf-8",
        std::string("nul\0inside", 10),
        std::string(511, 'k'),
        std::string(512, 'k'),
        std::string(513, 'k'),
        std::string(600, 'k') + "\xc3\xbc",
    };
    for (const std::string& narrow : cases) {
        // Builds the expected string with an explicit length so that an embedded NUL does not end
        // it early.
        const wxString expected(narrow.data(), wxConvLibc, narrow.size());
        EXPECT_EQ(NarrowToWide(narrow), expected) << narrow;
        // Starts out non-empty, so AssignNarrow must replace the old contents, not append to them.
        wxString assigned = "previous text";
        AssignNarrow(assigned, narrow);
        EXPECT_EQ(assigned, expected) << narrow;
    }
}
