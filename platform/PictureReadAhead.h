#pragma once

// Picture files read into images on another thread ahead of their first use.
//
// The start-up decodes its tool and status-bar pictures on the main thread while it builds its
// bars; a thread that has nothing else to do can read them first. readPicturesAhead() reads
// files into images and keeps each with the file's version; takePictureReadAhead() hands an
// image over once (and only when the file is still the one that was read), so the reader of a
// picture that finds nothing simply reads the file itself. Both may be called from any thread.

#include "FileVersion.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace zyl {

// A picture file read in the format its name ends in ("png", "bmp", ...) with Qt's built-in
// reader; a file whose name names no format, or whose content is of another format, is read as
// Qt reads it otherwise (the format from its content). A null image when it cannot be read.
QImage readPictureFile(const QString& path);

// Reads the files (in this order) and keeps their images; a file that cannot be read is skipped
// (its reader reads it itself and meets the fault). What it keeps is freed by the takes, and
// what nobody took by clearPicturesReadAhead (the start-up calls it once the login is answered).
void readPicturesAhead(const QStringList& paths);

// The image read ahead for path when the file is still at version; null otherwise. The image is
// handed over once.
QImage takePictureReadAhead(const QString& path, const FileVersion& version);

// Drops every image not taken.
void clearPicturesReadAhead();

}  // namespace zyl
