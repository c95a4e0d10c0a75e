/*
 * Turns a bundle of connections into JSON bytes and back, and moves those bytes between memory and
 * disk with POSIX calls. Reading checks the opened file, collects its bytes and has fromData
 * decode them; writing takes the bytes from data, fills a temporary file and renames it to the
 * target. Failures come back as sentences to show: one fixed text for a decoding error, the reason
 * behind errno for a system error.
 */
#include "TolvanUI/models/connections/ConnectionsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <QFile>
#include <QFileInfo>

#include "TolvanCore/io/WriteAll.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {
namespace {

QString connectionsFileSystemError(const char* what, int error) {
    return QStringLiteral("%1: %2.").arg(QString::fromUtf8(what), QString::fromLocal8Bit(std::strerror(error)));
}

// Closes a descriptor on every way out.
class ConnectionsFileDescriptor {
public:
    explicit ConnectionsFileDescriptor(int fd) : fd_(fd) {}
    ConnectionsFileDescriptor(const ConnectionsFileDescriptor&) = delete;
    ConnectionsFileDescriptor& operator=(const ConnectionsFileDescriptor&) = delete;
    ~ConnectionsFileDescriptor() { close(); }
    int get() const { return fd_; }
    // May be called twice: after the first call fd_ is -1, so a later call returns 0 and cannot
    // close a number the system has since given to another file. write calls it by hand to see the
    // result, which the destructor drops.
    int close() {
        if (fd_ < 0) return 0;
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

}  // namespace

QByteArray ConnectionsFile::data() const {
    std::string text = encodeJson(bundle, true);
    text.push_back('\n');
    return QByteArray::fromStdString(text);
}

std::expected<ConnectionsFile, QString> ConnectionsFile::fromData(const QByteArray& data) {
    try {
        ConnectionsFile file;
        file.bundle = decodeJson<ConnectionBundle>(std::string_view(data.constData(), data.size()));
        return file;
    } catch (const std::exception&) {
        // The decoder's message may quote a value of the file; a password
        // must never reach a banner that way.
        return std::unexpected(QStringLiteral("The file does not hold connections in Tolvanbox's format."));
    }
}

std::expected<ConnectionsFile, QString> ConnectionsFile::read(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from waiting on a pipe that nobody writes to, and O_NOCTTY keeps a
    // terminal from becoming the process's controlling one; the type check below then refuses
    // both.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::unexpected(connectionsFileSystemError("The file could not be opened", errno));
    ConnectionsFileDescriptor file(fd);
    struct stat info {};
    // Asks about the open descriptor, not the path, so the checks hold for the file that is read
    // even if its name passes to another file meanwhile.
    if (::fstat(fd, &info) != 0)
        return std::unexpected(connectionsFileSystemError("The file could not be read", errno));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(QStringLiteral("Only a regular file can be imported, not a folder or a device."));
    if (info.st_size > kMaxBytes)
        return std::unexpected(QStringLiteral("A connections file is at most 8 MiB; this one is larger."));
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.st_size));
    qsizetype done = 0;
    // The size is checked again while reading: the file may grow meanwhile.
    while (true) {
        // Room is added before the read, since a read of zero bytes returns 0 and would pass for
        // the end of the file. A file of 100 bytes fills the buffer, which grows to 4196; the next
        // read returns 0 and the buffer is cut back to 100.
        if (done == bytes.size()) {
            if (bytes.size() > kMaxBytes)
                return std::unexpected(QStringLiteral("A connections file is at most 8 MiB; this one is larger."));
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t got = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(connectionsFileSystemError("The file could not be read", errno));
        }
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return fromData(bytes);
}

std::optional<QString> ConnectionsFile::write(const QString& path) const {
    const QFileInfo target(path);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    // "/data/x.json" gives a name like "/data/.x.json.1b2c3d4e.tmp". It must lie in the target's
    // folder, because rename cannot cross file systems.
    const QString temporaryPath = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                  QStringLiteral(".") + QString::fromStdString(Uuid::random().text()).left(8) +
                                  QStringLiteral(".tmp");
    const QByteArray temporaryName = QFile::encodeName(temporaryPath);
    // Passwords are never readable by others, not even for the moment
    // between creating the file and setting its mode.
    const mode_t mode = holdsPasswords() ? 0600 : 0666;
    // O_EXCL makes the open fail when the temporary name is taken, so no existing file is
    // overwritten here. The umask still narrows 0666.
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return connectionsFileSystemError("The file could not be saved", errno);
    ConnectionsFileDescriptor file(fd);
    // errno is passed in as an argument, so it is read before close and unlink can change it.
    const auto fail = [&](const char* what, int error) {
        file.close();
        ::unlink(temporaryName.constData());
        return connectionsFileSystemError(what, error);
    };
    const QByteArray bytes = data();
    if (!writeAll(fd, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return fail("The file could not be saved", errno);
    // The bytes must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (::fsync(fd) != 0) return fail("The file could not be saved", errno);
    if (file.close() != 0) return fail("The file could not be saved", errno);
    // Only a regular file is replaced; a folder, a link or a device at the
    // chosen name stays as it is.
    struct stat existing {};
    if (::lstat(targetName.constData(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return fail("The file could not be saved", S_ISDIR(existing.st_mode) ? EISDIR : EEXIST);
    if (::rename(temporaryName.constData(), targetName.constData()) != 0)
        return fail("The file could not be saved", errno);
    return std::nullopt;
}

}  // namespace tolvan::ui
