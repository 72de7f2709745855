#pragma once

#include <chrono>
#include <functional>

class QObject;
class QUrl;

// How long the desktop's opener may run before it counts as having opened a
// document: xdg-open waits on a browser it starts in the foreground.
inline constexpr std::chrono::milliseconds opener_patience = std::chrono::seconds(10);

// Whether a document was opened, told once it is known.
using Opened = std::function<void(bool opened)>;

// Opens a local document in the desktop's program for it. On Linux xdg-open
// runs under owner, which must outlive it to hear the answer: a failure to
// start, or an exit with an error code within patience, is a failure; still
// running then counts as opened. Elsewhere the system answers at once.
void open_document(const QUrl &document, QObject *owner, Opened opened,
                   std::chrono::milliseconds patience = opener_patience);
