#include "variants_table.h"

#include "model/text_decoding.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr QChar quote = '"';

bool line_end(QChar c)
{
    return c == '\n' || c == '\r';
}

// The header alone decides: option names hold neither separator.
QChar separator_of(const QString &text)
{
    for (QChar c : text) {
        if (line_end(c))
            break;
        if (c == ';')
            return ';';
    }
    return ',';
}

// UTF-16 without a mark, by the header: every second byte of it NUL, the
// high bytes of its Latin letters.
std::optional<QStringConverter::Encoding> unmarked_utf16(QByteArrayView bytes)
{
    qsizetype end = bytes.size() - bytes.size() % 2;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        if ((bytes[i] == '\n' && bytes[i + 1] == 0) || (bytes[i] == 0 && bytes[i + 1] == '\n')) {
            end = i;
            break;
        }
    }
    if (end < 2)
        return std::nullopt;
    bool low_first = true;
    bool high_first = true;
    for (qsizetype i = 0; i < end; i += 2) {
        low_first = low_first && bytes[i] != 0 && bytes[i + 1] == 0;
        high_first = high_first && bytes[i] == 0 && bytes[i + 1] != 0;
    }
    if (low_first)
        return QStringConverter::Utf16LE;
    if (high_first)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// UTF-8 with each byte that is not a part of a valid sequence read as U+FFFD
// and noted; the valid multi-byte sequences counted.
struct Utf8_reading
{
    QString text;
    std::vector<std::pair<qsizetype, unsigned char>> invalid_bytes;
    qsizetype multi_byte = 0;
};

Utf8_reading read_utf8(QByteArrayView bytes)
{
    Utf8_reading reading;
    reading.text.reserve(bytes.size());
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            reading.text.append(QChar(lead));
            ++i;
            continue;
        }
        // The length of the sequence and the range of its second byte, which
        // rules out overlong forms, surrogates and code points past U+10FFFF.
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool valid = length > 0 && i + length <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = byte(i + k);
            valid = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        }
        if (!valid) {
            reading.invalid_bytes.emplace_back(reading.text.size(), lead);
            reading.text.append(QChar(QChar::ReplacementCharacter));
            ++i;
            continue;
        }
        char32_t code = lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (byte(i + k) & 0x3F);
        const QChar pair[2] = {QChar::highSurrogate(code), QChar::lowSurrogate(code)};
        if (QChar::requiresSurrogates(code))
            reading.text.append(pair, 2);
        else
            reading.text.append(QChar(char16_t(code)));
        ++reading.multi_byte;
        i += length;
    }
    return reading;
}

bool blank(const Table_record &record)
{
    return record.error.isEmpty()
           && std::all_of(record.cells.begin(), record.cells.end(),
                          [](const QString &cell) { return cell.isEmpty(); });
}

} // namespace

Variants_reader::Variants_reader(QByteArrayView bytes)
{
    if (QStringConverter::encodingForData(bytes)) {
        text = decoded_text(bytes, Text_fallback::windows_1251);
    } else if (const std::optional<QStringConverter::Encoding> utf16 = unmarked_utf16(bytes)) {
        QStringDecoder decoder(*utf16, QStringConverter::Flag::Stateless);
        text = decoder(bytes);
    } else {
        Utf8_reading utf8 = read_utf8(bytes);
        if (utf8.invalid_bytes.empty() || utf8.multi_byte > qsizetype(utf8.invalid_bytes.size())) {
            text = std::move(utf8.text);
            invalid_bytes = std::move(utf8.invalid_bytes);
        } else {
            text = decoded_text(bytes, Text_fallback::windows_1251);
        }
    }
    // Only a marked text starts with the mark: the invalid bytes of an
    // unmarked one keep their places.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    separator_ = separator_of(text);
    while (std::optional<Table_record> record = next_of_file()) {
        if (!blank(*record)) {
            header_ = record->cells;
            break;
        }
    }
}

std::optional<Table_record> Variants_reader::next()
{
    while (std::optional<Table_record> record = next_of_file()) {
        if (!blank(*record))
            return record;
        ++blank_records_;
    }
    return std::nullopt;
}

QString Variants_reader::invalid_byte_in(qsizetype from, qsizetype to) const
{
    const auto found = std::lower_bound(invalid_bytes.begin(), invalid_bytes.end(), from,
                                        [](const std::pair<qsizetype, unsigned char> &invalid,
                                           qsizetype at) { return invalid.first < at; });
    if (found == invalid_bytes.end() || found->first >= to)
        return {};
    return QString("недопустимый байт 0x%1")
        .arg(QString::number(found->second, 16).toUpper().rightJustified(2, u'0'));
}

// Reads the record from `at` on; it ends at a line end outside quotes.
std::optional<Table_record> Variants_reader::next_of_file()
{
    if (at >= text.size())
        return std::nullopt;
    const qsizetype start = at;
    Table_record record;
    record.line = line;
    QString cell;
    bool quoted = false;      // the cell began with a quote
    bool in_quotes = false;   // within its quotes
    bool after_quote = false; // its closing quote read
    while (at < text.size()) {
        const QChar c = text[at++];
        if (in_quotes) {
            if (c == quote) {
                if (at < text.size() && text[at] == quote) {
                    cell += quote;
                    ++at;
                } else {
                    in_quotes = false;
                    after_quote = true;
                }
            } else {
                if (c == '\n')
                    ++line;
                cell += c;
            }
        } else if (c == separator_) {
            record.cells.append(quoted ? cell : cell.trimmed());
            cell.clear();
            quoted = after_quote = false;
        } else if (line_end(c)) {
            if (c == '\r' && at < text.size() && text[at] == '\n')
                ++at;
            ++line;
            break;
        } else if (c == quote && !quoted && cell.trimmed().isEmpty()) {
            quoted = in_quotes = true;
            cell.clear();
        } else {
            if (after_quote && !c.isSpace() && record.error.isEmpty())
                record.error = "текст после закрывающей кавычки";
            if (!after_quote)
                cell += c;
        }
    }
    if (in_quotes) {
        // The quote took in every later line: the record is its own line
        // alone, and the lines after it are read again as records.
        // Its own line and each one after it, a last one without a line end too.
        const int lines = line - record.line + (text.endsWith('\n') ? 0 : 1);
        record.error = QString("кавычка, открытая в строке %1, не закрыта (до конца таблицы, "
                               "строк: %2)")
                           .arg(record.line)
                           .arg(lines);
        qsizetype end = start;
        while (end < text.size() && !line_end(text[end]))
            ++end;
        record.cells = text.mid(start, end - start).split(separator_);
        at = end;
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
        line = record.line + 1;
        return record;
    }
    record.cells.append(quoted ? cell : cell.trimmed());
    if (record.error.isEmpty()
        && std::any_of(record.cells.begin(), record.cells.end(),
                       [](const QString &c) { return c.contains(QChar(0)); }))
        record.error = "недопустимый символ NUL";
    if (record.error.isEmpty())
        record.error = invalid_byte_in(start, at);
    return record;
}

Variants_table read_variants_table(QByteArrayView bytes)
{
    Variants_reader reader(bytes);
    Variants_table table;
    table.separator = reader.separator();
    table.header = reader.header();
    while (std::optional<Table_record> record = reader.next())
        table.records.append(std::move(*record));
    return table;
}
