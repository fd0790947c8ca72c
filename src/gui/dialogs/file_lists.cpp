/*
 * Fills the three lists of a file chooser: the drives or mounted volumes, the chain of open
 * folders with the subfolders below it, and the files that match a pattern. Folders pass through
 * absolute_folder first, so comparing, splitting and joining work on one spelling. The lists do
 * not call each other; carrying a folder from one to the next is left to their user. Both setPath
 * methods check the folder before touching anything, so when they throw, the old path and rows
 * remain.
 */
#include "gui/dialogs/file_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSet>
#include <QStorageInfo>
#include <QStyle>

namespace mokuji {

namespace {

#ifdef Q_OS_WIN
// The character toNativeSeparators writes on this platform, so splitting and joining here fit the
// paths absolute_folder returns.
const QChar separator = QLatin1Char('\\');
#else
const QChar separator = QLatin1Char('/');
#endif

// Paths as the platform writes them: the lists show and hand out these.
QString absolute_folder(const QString &path)
{
    // An empty path stands for the process's current folder. Cleaning resolves ".." and drops a
    // trailing slash, so "/home/a/../b/" becomes "/home/b"; native separators come last because
    // cleanPath answers with forward slashes.
    return QDir::toNativeSeparators(
        QDir::cleanPath(QFileInfo(path.isEmpty() ? QDir::currentPath() : path).absoluteFilePath()));
}

QString child_path(const QString &folder, const QString &name)
{
    // A root already ends in the separator: "/" and "usr" must give "/usr", not "//usr".
    return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

// The top of the folder's tree: "/", or on Windows its drive's "C:\" or its
// share's "\\server\share\".
QString root_of(const QString &folder)
{
#ifdef Q_OS_WIN
    if (folder.startsWith(QLatin1String("\\\\"))) {
        // The search starts past the two leading backslashes. In "\\server\share\a" it finds the
        // separators at 8 and 14, and left(15) keeps "\\server\share\". A path that ends at the
        // share has no second one, so it gets one added.
        const qsizetype share = folder.indexOf(separator, 2);
        const qsizetype end = share < 0 ? -1 : folder.indexOf(separator, share + 1);
        return end < 0 ? folder + separator : folder.left(end + 1);
    }
    return folder.left(3);
#else
    Q_UNUSED(folder);
    return QStringLiteral("/");
#endif
}

bool lies_on(const QString &path, const QString &root)
{
#ifdef Q_OS_WIN
    // A drive holds the paths that start with its letter and colon, "C:".
    return root.size() >= 2 && path.left(2).compare(root.left(2), Qt::CaseInsensitive) == 0;
#else
    // "/" is handled apart because adding a slash to it would match nothing. For other roots the
    // added slash keeps "/mnt/data2" from counting as inside "/mnt/data".
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
#endif
}

// The key's character code, as a key press reports it; 0 for keys without one.
int key_ascii(const QKeyEvent *event)
{
    const QString text = event->text();
    // Enter gives 13 and Escape 27, while arrow keys have no text and give 0, which the callers
    // take as nothing to report.
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

} // namespace

QStringList mounted_roots()
{
#ifdef Q_OS_WIN
    // The drives as Windows lists them, "C:\\" first.
    QStringList drives;
    for (const QFileInfo &drive : QDir::drives())
        drives.append(QDir::toNativeSeparators(drive.absoluteFilePath()));
    return drives;
#else
    // Kernel and memory file systems, and read-only images such as snaps,
    // hold no projects worth a drive of their own.
    static const QSet<QByteArray> skipped = {
        "proc",       "sysfs",      "devtmpfs", "devpts",      "tmpfs",  "ramfs",    "cgroup",
        "cgroup2",    "securityfs", "debugfs",  "tracefs",     "pstore", "bpf",      "mqueue",
        "hugetlbfs",  "configfs",   "fusectl",  "binfmt_misc", "autofs", "efivarfs", "nsfs",
        "rpc_pipefs", "selinuxfs",  "squashfs", "overlay",
    };
    static const QStringList system_folders = {
        QStringLiteral("/proc"),
        QStringLiteral("/sys"),
        QStringLiteral("/dev"),
        QStringLiteral("/run"),
    };
    QStringList others;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(volume.rootPath());
        // "/" is left out here because it is put in front at the end. A folder mounted over twice
        // is listed once, and a mount point that is a plain file is dropped, as it cannot be
        // opened as a folder.
        if (!volume.isValid() || !volume.isReady() || skipped.contains(volume.fileSystemType())
            || root == QLatin1String("/") || others.contains(root) || !QFileInfo(root).isDir())
            continue;
        // lies_on also takes in what is below a system folder: "/dev/shm" goes with "/dev", but
        // "/devices" would stay.
        bool system = false;
        for (const QString &folder : system_folders)
            system = system || lies_on(root, folder);
        if (!system)
            others.append(root);
    }
    others.sort();
    return QStringList{QStringLiteral("/")} + others;
#endif
}

// ---- drives ----

Drive_List::Drive_List(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &Drive_List::Change);
    set_volumes(mounted_roots());
}

void Drive_List::set_volumes(const QStringList &roots)
{
    // QComboBox selects the first item added to an empty list by itself. Without the blocker,
    // refilling would be reported as a change of drive.
    const QSignalBlocker blocker(this);
    clear();
    addItems(roots);
    // Nothing is selected until a drive is chosen, so the first choice is a change.
    setCurrentIndex(-1);
}

QString Drive_List::Drive() const
{
    return currentIndex() < 0 ? QString() : itemText(currentIndex());
}

int Drive_List::holding(const QString &path) const
{
    const QString folder = absolute_folder(path);
    // The longest matching root wins, since "/" holds every path: with "/" and "/home" listed,
    // "/home/a" belongs to "/home". The result is -1 when no root matches.
    int best = -1;
    for (int i = 0; i < count(); ++i) {
        if (lies_on(folder, itemText(i))
            && (best < 0 || itemText(i).size() > itemText(best).size()))
            best = i;
    }
    return best;
}

void Drive_List::setDrive(const QString &path)
{
    // Change follows only if the index really differs; a path that no listed root holds clears the
    // selection.
    setCurrentIndex(holding(path));
}

QString Drive_List::current_folder() const
{
    const QString root = Drive();
    const QStorageInfo volume(root);
    // The last test catches a volume unmounted since it was listed: its folder may still exist,
    // but QStorageInfo then reports the volume around it, whose root is another path.
    const bool ready = !root.isEmpty() && QFileInfo(root).isDir() && QDir(root).isReadable()
                       && volume.isValid() && volume.isReady()
                       && absolute_folder(volume.rootPath()) == root;
    if (!ready)
        throw Drive_Not_Ready(QStringLiteral("%1 の準備ができていません。").arg(root));
    const QString current = absolute_folder(QDir::currentPath());
    // The process's current folder is kept if it belongs to the chosen drive, otherwise the
    // drive's root is used. Comparing through holding() matters for "/": with "/home" listed as
    // its own volume, a current folder of "/home/a" does not count as being on "/".
    return holding(current) == currentIndex() ? current : root;
}

// ---- folders ----

Dir_List::Dir_List(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &Dir_List::open_entry);
}

void Dir_List::setPath(const QString &path)
{
    const QString folder = absolute_folder(path);
    if (!QFileInfo(folder).isDir())
        throw Path_Not_Found(QStringLiteral("%1 が見つかりません。").arg(path));
    path_ = folder;

    clear();
    const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // For "/home/a" the rows are "/", "home" and "a", each indented two spaces more than the last,
    // then the subfolders of "a". The row text is only a name, so the full path travels in
    // UserRole.
    QString so_far = root_of(folder);
    const QStringList chain = folder.mid(so_far.size()).split(separator, Qt::SkipEmptyParts);
    auto add = [this](const QIcon &icon, int level, const QString &name, const QString &full) {
        auto *item = new QListWidgetItem(icon, QString(level * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, full);
    };
    add(open_icon, 0, so_far, so_far);
    for (int level = 0; level < chain.size(); ++level) {
        so_far = child_path(so_far, chain[level]);
        add(open_icon, level + 1, chain[level], so_far);
    }
    // Taken before the subfolders are added, so it is the row of the opened folder itself.
    const int current = count() - 1;
    const QStringList subfolders =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : subfolders)
        add(closed_icon, int(chain.size()) + 1, name, child_path(folder, name));
    setCurrentRow(current);
    scrollToItem(item(current));
    // Emitted last, when path_, the rows and the highlighted entry already agree for whoever reads
    // them in response.
    emit Change();
}

QString Dir_List::highlighted() const
{
    const QListWidgetItem *item = currentItem();
    return item ? item->data(Qt::UserRole).toString() : path_;
}

void Dir_List::open_entry(QListWidgetItem *item)
{
    // Copied out first, because setPath clears the list and so deletes the item passed in.
    const QString folder = item->data(Qt::UserRole).toString();
    if (folder == path_)
        return;
    try {
        setPath(folder);
    } catch (const Failure &) {
        // A folder removed since it was listed: the list stays.
    }
}

void Dir_List::keyPressEvent(QKeyEvent *event)
{
    // The key is reported before it is handled, so Enter reaches listeners too. It is then
    // accepted here, which keeps it from going on to the parent dialog and pressing its default
    // button.
    if (const int key = key_ascii(event))
        emit KeyPress(key);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---- files ----

File_List::File_List(QWidget *parent, const QString &pattern)
    : QListWidget(parent), pattern_(pattern)
{
    setSelectionMode(SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        // Click means that a file became selected: changes made while setPath refills the list,
        // and a selection that merely goes away, are not reported.
        if (!filling_ && !selectedItems().isEmpty())
            emit Click();
    });
}

void File_List::setPath(const QString &path)
{
    const QString folder = absolute_folder(path);
    if (!QFileInfo(folder).isDir())
        throw Path_Not_Found(QStringLiteral("%1 が見つかりません。").arg(path));
    path_ = folder;
    filling_ = true;
    clear();
    // Without QDir::CaseSensitive the pattern matches in any letter case.
    addItems(
        QDir(folder).entryList(QStringList{pattern_}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    filling_ = false;
}

QString File_List::FileName() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void File_List::keyPressEvent(QKeyEvent *event)
{
    if (const int key = key_ascii(event))
        emit KeyPress(key);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Focus marks an entry without selecting it; the first arrow key selects
    // that entry rather than moving past it.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (arrow && selectedItems().isEmpty() && count() > 0) {
        // currentRow() is -1 when no entry is marked, and the first row is then taken; with row 3
        // marked but not selected, row 3 becomes selected.
        setCurrentRow(qMax(currentRow(), 0), QItemSelectionModel::ClearAndSelect);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace mokuji
