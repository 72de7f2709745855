#pragma once

#include <QByteArrayView>
#include <QString>

// Text a person saved in an editor or a spreadsheet: with a byte-order mark,
// in the encoding it marks; else valid UTF-8 as UTF-8, which is what today's
// editors write; else, as older tools write it, in the 8-bit fallback.
enum class Text_fallback {
    local_8bit,  // the system's 8-bit encoding: the report's fragments
    windows_1251 // what a Russian spreadsheet writes as CSV
};

QString decoded_text(QByteArrayView bytes, Text_fallback fallback);
