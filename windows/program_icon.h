#pragma once

#include <QIcon>

// The program's own icon in every size drawn for it, from the resources.
QIcon program_icon();
