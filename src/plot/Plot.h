#pragma once

// Pictures described in Picture.h drawn into one PNG or SVG file, with no
// display and no Qt in sight of the caller.

#include "GenealogyPicture.h"
#include "Picture.h"
#include "PlotFileName.h"

#include <string>
#include <vector>

namespace gapeaks {

// Draws the panels one above the other into one picture, an SVG titled by the
// picture's title, and writes it to the
// open, writable file descriptor `fd`, which stays open: the caller owns it,
// creates it and renames the file into place. Returns "" on success, else a
// one-line reason (a panel that cannot be drawn, or the strerror text of a
// failed write). Nothing goes to stdout and no exception escapes, and Qt's
// own messages are dropped while it draws; the program's message handler,
// if any, is back when it returns. Only a fatal message of Qt's, after which
// Qt would abort, ends the program instead: with the named temporary files
// of StopSignals removed, one line on stderr ("gapeaks-trace: cannot draw
// the plot: Qt failed: '...'") and exit status 1.
//
// A program without a QApplication gets an offscreen one, made at the first
// call and kept until exit, with the environment left as it is. Qt sets the
// C locale from the environment when it starts, and WritePlot sets it back
// at once; a program that draws while other threads of its own read or set
// the C locale draws its first picture before starting them or after they
// have ended.
std::string WritePlot(int fd, PlotFormat format, const Picture& picture);

// The same for a run's family (GenealogyPicture), drawn whole.
std::string WritePlot(int fd, PlotFormat format, const GenealogyPicture& picture);

// The same for panels alone, titled by the first.
std::string WritePlot(int fd, PlotFormat format, const std::vector<PlotPanel>& panels);

} // namespace gapeaks
