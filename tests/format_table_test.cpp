// The format table: names and extensions to formats, and the texts that list the formats.
#include "codecs/format_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "cli/command_line.h"

namespace glyphora {
namespace {

TEST(FormatTable, ExtensionsAndNamesNameTheirFormats) {
    struct Case {
        std::string_view file;
        std::optional<PictureFormat> format;
    };
    const Case cases[] = {
        {"art.ANS", PictureFormat::kAnsi},
        {"art.xb", PictureFormat::kXBin},
        {"ART.XBIN", PictureFormat::kXBin},
        {"info.nfo", PictureFormat::kAscii},
        {"FILE_ID.DIZ", PictureFormat::kAscii},
        {"art.Asc", PictureFormat::kAscii},
        {"pic.inc", std::nullopt},
        {"README", std::nullopt},
        {"art.", std::nullopt},
        {".ans", std::nullopt},
        {"dir.ans/art", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(format_of_file(c.file), c.format) << c.file;
    EXPECT_EQ(format_named("ANS"), PictureFormat::kAnsi);
    EXPECT_EQ(format_named("xbin"), std::nullopt);  // an extension, not a name
    EXPECT_TRUE(is_include_file("PIC.INC"));
}

// Each row stands for its own format, its name is its first extension, and what it says it
// does it has the functions for.
TEST(FormatTable, EveryRowIsWhole) {
    int page_encoders = 0;
    for (const FormatInfo& info : format_table()) {
        EXPECT_EQ(&info_of(info.format), &info) << info.name;
        EXPECT_TRUE(std::string_view(info.extensions).starts_with(info.name)) << info.name;
        EXPECT_EQ(format_named(info.name), info.format) << info.name;
        if (info.holds == Holds::kEditorPage) {
            EXPECT_NE(info.page_encoder, nullptr) << info.name;
        }
        if (info.page_encoder != nullptr) ++page_encoders;
    }
    EXPECT_EQ(page_encoders, 8);  // the save dialog's formats
}

std::string text_of_file(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// --help and the man page's FORMATS section name every format and every other extension.
TEST(FormatTable, HelpAndManPageListEveryFormat) {
    const std::string manual =
        text_of_file(std::string(GLYPHORA_FIXTURES) + "/../../doc/glyphora.1");
    const auto start = manual.find(".SH FORMATS");
    ASSERT_NE(start, std::string::npos);
    const std::string formats = manual.substr(start, manual.find(".SH", start + 1) - start);
    const std::string help = usage_text();
    for (const FormatInfo& info : format_table()) {
        const std::regex name("(^|[\\s\"])" + std::string(info.name) + "([\\s\",]|$)");
        EXPECT_TRUE(std::regex_search(formats, name)) << info.name << " in the man page";
        EXPECT_TRUE(std::regex_search(help, name)) << info.name << " in --help";
        std::string_view extensions = info.extensions;
        while (!extensions.empty()) {
            const auto blank = extensions.find(' ');
            const std::string extension(extensions.substr(0, blank));
            extensions.remove_prefix(blank == std::string_view::npos ? extensions.size()
                                                                     : blank + 1);
            if (extension == info.name) continue;
            EXPECT_NE(formats.find("." + extension), std::string::npos)
                << extension << " in the man page";
            EXPECT_NE(help.find("." + extension), std::string::npos) << extension << " in --help";
        }
    }
}

}  // namespace
}  // namespace glyphora
