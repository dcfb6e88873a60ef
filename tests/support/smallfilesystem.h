// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Folders that refuse to be written, as a test needs them also when it runs as root (whom a
// folder's permissions do not hold back): a small file system of the test's own, which can be
// filled to its last byte or made read-only.

#include <QString>

// A small file system of the test's own at a folder (tmpfs), taken away with the test.
class SmallFileSystem {
public:
    SmallFileSystem(const QString &at, const char *size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    // Whether it could be mounted: that needs root and the mount command.
    bool mounted() const { return mounted_; }
    bool makeReadOnly();

private:
    QString at_;
    bool mounted_ = false;
};

// Fills the file system of a folder to its last byte.
bool Fill(const QString &folder);
