#include "base/TextForms.h"

#include <gtest/gtest.h>

#include <string>

namespace corvella {
namespace {

TEST(TextFormsTest, WholeUtf8AcceptsEveryCharacterAndRefusesBrokenOverlongAndSurrogateForms) {
    struct Case {
        std::string Text;
        bool Whole;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"caf\xC3\xA9 \xE7\xBA\xB8\xE7\x89\x8C \xF0\x9F\x82\xA1", true}, // é, 纸牌, a playing card
        {"\xC3", false},                                                 // cut short
        {"\xC3\x28", false},                                             // no continuation byte
        {"\xC0\xAF", false},                                             // overlong '/'
        {"\xE0\x80\xAF", false},                                         // overlong, three bytes
        {"\xED\xA0\x80", false},                                         // a surrogate
        {"\xF4\x90\x80\x80", false},                                     // past U+10FFFF
        {"\x80", false},                                                 // a lone continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(TextForms::IsWholeUtf8(c.Text), c.Whole) << c.Text;
}

} // namespace
} // namespace corvella
