#pragma once

// Picture files read into images on another thread ahead of their first use.
//
// The start-up decodes its tool and status-bar pictures on the main thread while it builds its
// bars; a thread that has nothing else to do can read them first. readPicturesAhead() reads
// files into images and keeps each with the file's version; takePictureReadAhead() hands an
// image over once (and only when the file is still the one that was read), so the reader of a
// picture that finds nothing simply reads the file itself. All may be called from any thread.
//
// Every picture file is read within the same bounds, on whichever thread (PictureMaxBytes of
// file, PictureMaxMegabytes of image): a file longer than any picture of the program is refused
// before a byte of it is read, a small file that claims a huge image before the image is made.

#include "FileVersion.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace zyl {

// The longest picture file read: the program's pictures are a few hundred bytes to a few
// kilobytes each.
inline constexpr qint64 PictureMaxBytes = qint64(4) << 20;
// The most memory the image of a picture file may take (Qt's readers refuse a larger image
// before they allocate it): 64 MB is a picture of 4096 by 4096 points.
inline constexpr int PictureMaxMegabytes = 64;

// Why the picture file cannot be read, "" when it can: it cannot be opened, it is longer than
// PictureMaxBytes, its image would take more than PictureMaxMegabytes, or it holds no picture.
// What it found is kept with the file's version (knownPictureRefusal).
// The file is read in the format its name ends in ("png", "bmp", ...) with Qt's built-in reader;
// a file whose name names no format, or whose content is of another format, is read as Qt reads
// it otherwise (the format from its content). The image goes to `image` when one is given.
QString pictureFileRefusal(const QString& path, QImage* image = nullptr);
// The picture file's image as pictureFileRefusal reads it; a null image when it cannot be read.
QImage readPictureFile(const QString& path);

// Reads the files (in this order) and keeps their images; a file that cannot be read is skipped
// (its reader reads it itself and meets the fault). What it keeps is freed by the takes, and
// what nobody took by clearPicturesReadAhead (called once the first workspace window is made).
void readPicturesAhead(const QStringList& paths);

// Why the picture file cannot be read, "" when it can, as any reading of this process found it
// at the file's present version (the read-ahead's, a reader's): what was read is not read
// again, so a check of the start-up's pictures after the read-ahead costs no second decoding.
// A file no reading has met at its present version is read here.
QString knownPictureRefusal(const QString& path);

// The image read ahead for path when the file is still at version; null otherwise. The image is
// handed over once.
QImage takePictureReadAhead(const QString& path, const FileVersion& version);

// Drops every image not taken (what the readings found is kept).
void clearPicturesReadAhead();

}  // namespace zyl
