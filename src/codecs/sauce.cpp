/*
 * Reads the SAUCE record at the end of a file and writes one after a content. split_sauce takes
 * the record apart field by field and returns it with the content before it; append_sauce writes
 * the fields in the same order and widths, so the two must change together. The flags byte packs
 * iCE, letter spacing and aspect ratio: sauce_flags builds it, and the accessors of Sauce read the
 * latter two back.
 */
#include "codecs/sauce.h"

#include <algorithm>
#include <string_view>

namespace glyphora {

namespace {

constexpr std::string_view kSauceId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";
constexpr int kTitleBytes = 35;
constexpr int kNameBytes = 20;
constexpr int kDateBytes = 8;
constexpr int kFontNameBytes = 22;
constexpr int kLetterSpacing8 = 1;
constexpr int kLetterSpacing9 = 2;
constexpr int kIceFlag = 1;
constexpr int kLetterSpacingShift = 1;
constexpr int kAspectRatioShift = 3;
constexpr std::uint32_t kMostComments = 255;

// Reads the record's fields in order.
class FieldReader {
  public:
    // The reads below check no bounds and move at_ past each field, so fields must be asked for in
    // the record's order, from a span that holds them all.
    FieldReader(std::span<const std::uint8_t> record, std::size_t start)
        : record_(record), at_(start) {}

    std::string text(int length) {
        std::string value(reinterpret_cast<const char*>(record_.data() + at_),
                          static_cast<std::size_t>(length));
        at_ += static_cast<std::size_t>(length);
        // Trims blanks and zero bytes, in any mix, from the end only. The explicit length 2 is
        // needed because the literal alone would end at its zero byte and leave just the blank.
        const auto end = value.find_last_not_of(std::string_view(" \0", 2));
        value.resize(end == std::string::npos ? 0 : end + 1);
        return value;
    }
    std::uint32_t number(int length) {
        std::uint32_t value = 0;
        // The low byte comes first in the file, so the loop runs from the last byte down: 0x2C
        // 0x01 gives 1 << 8 | 0x2C = 300.
        for (int i = length - 1; i >= 0; --i)
            value = value << 8 | record_[at_ + static_cast<std::size_t>(i)];
        at_ += static_cast<std::size_t>(length);
        return value;
    }

  private:
    std::span<const std::uint8_t> record_;
    std::size_t at_;
};

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view id) {
    return bytes.size() >= id.size() && std::equal(id.begin(), id.end(), bytes.begin());
}

// Writes exactly `length` bytes, cutting or padding the text, as the reader finds later fields by
// position alone. A title of 40 bytes keeps its first 35.
void append_text(FileBytes& out, std::string_view text, int length, char pad) {
    const auto kept = std::min(text.size(), static_cast<std::size_t>(length));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept));
    out.insert(out.end(), static_cast<std::size_t>(length) - kept, static_cast<std::uint8_t>(pad));
}

void append_number(FileBytes& out, std::uint32_t value, int length) {
    for (int i = 0; i < length; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

int Sauce::letter_spacing() const {
    // Bits 1 and 2 hold the spacing: flags of 5 (binary 101) give 2, which is 9 pixels. The values
    // 0 and 3 count as no spacing stated.
    const int spacing = (flags >> kLetterSpacingShift) & 3;
    if (spacing == kLetterSpacing8) return 8;
    if (spacing == kLetterSpacing9) return 9;
    return 0;
}

int Sauce::aspect_ratio() const {
    const int ratio = (flags >> kAspectRatioShift) & 3;
    return ratio == 1 || ratio == 2 ? ratio : 0;
}

// iCE with spacing 9 and aspect ratio 1 gives 1 | 2 << 1 | 1 << 3 = 13. Other spacings and ratios
// leave their bits at 0, which the accessors read back as 0.
int sauce_flags(bool ice, int letter_spacing, int aspect_ratio) {
    int flags = ice ? kIceFlag : 0;
    if (letter_spacing == 8) flags |= kLetterSpacing8 << kLetterSpacingShift;
    if (letter_spacing == 9) flags |= kLetterSpacing9 << kLetterSpacingShift;
    if (aspect_ratio == 1 || aspect_ratio == 2) flags |= aspect_ratio << kAspectRatioShift;
    return flags;
}

int Sauce::columns() const {
    if (data_type == sauce_type::kCharacter) return info1;
    // Binary text has its width in the file type byte, in units of two columns: 80 means 160
    // columns.
    if (data_type == sauce_type::kBinaryText) return file_type * 2;
    if (data_type == sauce_type::kXBin) return info1;
    return 0;
}

SauceSplit split_sauce(std::span<const std::uint8_t> file) {
    // Checked first because last() needs at least that many bytes. Without a record the whole file
    // is content.
    if (file.size() < kSauceRecordBytes) return {file, std::nullopt};
    const auto record = file.last(kSauceRecordBytes);
    if (!starts_with(record, kSauceId)) return {file, std::nullopt};

    FieldReader fields(record, kSauceId.size());
    Sauce sauce;
    sauce.title = fields.text(kTitleBytes);
    sauce.author = fields.text(kNameBytes);
    sauce.group = fields.text(kNameBytes);
    sauce.date = fields.text(kDateBytes);
    sauce.file_size = fields.number(4);
    sauce.data_type = static_cast<int>(fields.number(1));
    sauce.file_type = static_cast<int>(fields.number(1));
    sauce.info1 = static_cast<int>(fields.number(2));
    sauce.info2 = static_cast<int>(fields.number(2));
    sauce.info3 = static_cast<int>(fields.number(2));
    sauce.info4 = static_cast<int>(fields.number(2));
    const auto comment_lines = fields.number(1);
    sauce.flags = static_cast<int>(fields.number(1));
    sauce.font_name = fields.text(kFontNameBytes);

    auto content = file.first(file.size() - kSauceRecordBytes);
    // The comments lie directly before the record, so their start follows from the count: two
    // lines take 5 + 2 * kSauceCommentBytes bytes. If the block does not fit or its id is not
    // there, the count is ignored and those bytes stay content.
    const std::size_t block = kCommentId.size() + comment_lines * kSauceCommentBytes;
    if (comment_lines > 0 && content.size() >= block &&
        starts_with(content.last(block), kCommentId)) {
        const auto lines = content.last(block).subspan(kCommentId.size());
        for (std::uint32_t line = 0; line < comment_lines; ++line) {
            const auto text = lines.subspan(line * kSauceCommentBytes, kSauceCommentBytes);
            sauce.comments.push_back(FieldReader(text, 0).text(kSauceCommentBytes));
        }
        content = content.first(content.size() - block);
    }
    // The end byte before the record is not content, unless the stated size says it is.
    if (!content.empty() && content.back() == kEndOfFileByte && sauce.file_size != content.size())
        content = content.first(content.size() - 1);
    return {content, std::move(sauce)};
}

void append_sauce(FileBytes& out, const Sauce& record) {
    // Taken before anything is appended, so `out` must hold just the content on entry. split_sauce
    // compares this size with what it finds: for 100 bytes of content plus the end byte it sees
    // 101, not 100, and drops only that one byte, even if the content ends in the same byte.
    const auto content_size = static_cast<std::uint32_t>(out.size());
    // The count has one byte in the record, so comments after the 255th are dropped. The same
    // number drives the loop and the count field, which lets the reader find the block's start.
    const auto comment_lines =
        std::min(static_cast<std::uint32_t>(record.comments.size()), kMostComments);
    out.push_back(kEndOfFileByte);
    if (comment_lines > 0) {
        append(out, kCommentId);
        for (std::uint32_t line = 0; line < comment_lines; ++line)
            append_text(out, record.comments[line], kSauceCommentBytes, ' ');
    }
    append(out, kSauceId);
    append_text(out, record.title, kTitleBytes, ' ');
    append_text(out, record.author, kNameBytes, ' ');
    append_text(out, record.group, kNameBytes, ' ');
    append_text(out, record.date, kDateBytes, ' ');
    append_number(out, content_size, 4);
    append_number(out, static_cast<std::uint32_t>(record.data_type), 1);
    append_number(out, static_cast<std::uint32_t>(record.file_type), 1);
    for (const int info : {record.info1, record.info2, record.info3, record.info4})
        append_number(out, static_cast<std::uint32_t>(info), 2);
    append_number(out, comment_lines, 1);
    append_number(out, static_cast<std::uint32_t>(record.flags), 1);
    // Padded with zero bytes, unlike the other texts; the reader trims either kind.
    append_text(out, record.font_name, kFontNameBytes, '\0');
}

}  // namespace glyphora
