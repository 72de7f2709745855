#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>

// Name of the structure picture of a study group; every group other than 0
// and 1 has the two-out-of-three structure.
QString logic_picture_name(std::int32_t gruppa);

// Fill of an element's block and of the two-out-of-three block.
inline const QColor logic_block_fill{221, 235, 247};
inline const QColor logic_voter_fill{255, 230, 153};

// Block diagram of the group's reliability structure: group 0 three elements
// in parallel, group 1 three parallel branches of two elements in series,
// group 2 two out of three. Needs a QGuiApplication for its text.
QImage paint_logic_scheme(std::int32_t gruppa);
