// The drive list, folder list and file list of the open dialog. Where the
// platform has one tree, the drives are the mounted volumes' root folders.
#pragma once

#include "core/platform/failure.h"

#include <QComboBox>
#include <QListWidget>

namespace mokuji {

// A folder that does not exist.
class Path_Not_Found : public Failure {
public:
    using Failure::Failure;
};

// A drive that is no longer mounted or cannot be read.
class Drive_Not_Ready : public Failure {
public:
    using Failure::Failure;
};

// The root folders of the mounted volumes that hold files, "/" first; on
// Windows the drives, "C:\" and so on.
QStringList mounted_roots();

class Drive_List : public QComboBox {
    Q_OBJECT
public:
    explicit Drive_List(QWidget *parent);

    void set_volumes(const QStringList &roots);

    // The selected drive's root; empty while none is selected.
    QString Drive() const;
    // Selects the drive that holds the folder `path` (on Windows the drive
    // its first two characters name, "C:"); raises Change when the
    // selection changes.
    void setDrive(const QString &path);

    // The process's current folder when it lies on the selected drive, else
    // the drive's root. Throws Drive_Not_Ready.
    QString current_folder() const;

signals:
    void Change();

private:
    int holding(const QString &path) const;
};

// The current folder's path chain, the current folder highlighted, then its
// subfolders, as a folder list shows them.
class Dir_List : public QListWidget {
    Q_OBJECT
public:
    explicit Dir_List(QWidget *parent);

    QString Path() const { return path_; }
    // Throws Path_Not_Found; otherwise opens the folder and raises Change.
    void setPath(const QString &path);

    // The path of the highlighted entry.
    QString highlighted() const;

signals:
    void Change();
    void KeyPress(int key_ascii);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void open_entry(QListWidgetItem *item);

    QString path_;
};

// The files of a folder whose names match the pattern without regard to case.
class File_List : public QListWidget {
    Q_OBJECT
public:
    File_List(QWidget *parent, const QString &pattern);

    QString Path() const { return path_; }
    // Throws Path_Not_Found; the new list has no selection.
    void setPath(const QString &path);
    QString Pattern() const { return pattern_; }

    // The selected file's name, empty when none is selected.
    QString FileName() const;

signals:
    // A file was selected, by the mouse or by the arrow keys.
    void Click();
    void KeyPress(int key_ascii);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString path_;
    QString pattern_;
    bool filling_ = false;
};

} // namespace mokuji
