#include "variants_table.h"

#include "model/text_decoding.h"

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

// Reads the records from `at` on; each ends at a line end outside quotes.
class Record_reader
{
public:
    Record_reader(const QString &text, QChar separator) : text(text), separator(separator) {}

    bool at_end() const { return at >= text.size(); }

    Table_record next()
    {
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
            } else if (c == separator) {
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
                    record.error = "text after a closing quote";
                if (!after_quote)
                    cell += c;
            }
        }
        if (in_quotes)
            record.error = "a quoted field is not closed";
        record.cells.append(quoted ? cell : cell.trimmed());
        return record;
    }

private:
    const QString &text;
    QChar separator;
    qsizetype at = 0;
    int line = 1;
};

bool blank(const Table_record &record)
{
    return record.error.isEmpty() && record.cells.size() == 1 && record.cells.first().isEmpty();
}

} // namespace

Variants_table read_variants_table(QByteArrayView bytes)
{
    QString text = decoded_text(bytes, Text_fallback::windows_1251);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Variants_table table;
    table.separator = separator_of(text);
    Record_reader reader(text, table.separator);
    while (!reader.at_end()) {
        Table_record record = reader.next();
        if (blank(record))
            continue;
        if (table.header.isEmpty())
            table.header = record.cells;
        else
            table.records.append(std::move(record));
    }
    return table;
}
