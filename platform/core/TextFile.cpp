// Bounded reading of small text files, on POSIX open and read.
#include "platform/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace horde {

TextFile readTextFile(const std::filesystem::path& file, size_t maxBytes) {
    TextFile out;
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        out.status = errno == ENOENT   ? TextFile::Status::Missing
                     : errno == EISDIR ? TextFile::Status::Folder
                                       : TextFile::Status::Unreadable;
        out.why = std::strerror(errno);
        return out;
    }
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        out.status = TextFile::Status::Folder;
        return out;
    }
    // Regular files announce their size; the bound is kept by counting what arrives in any case.
    if (S_ISREG(st.st_mode) && st.st_size >= 0 && size_t(st.st_size) <= maxBytes)
        out.text.reserve(size_t(st.st_size));
    char buf[64 * 1024];
    while (true) {
        const size_t room = maxBytes + 1 - out.text.size();  // one past the bound tells "over"
        ssize_t n = ::read(fd, buf, room < sizeof buf ? room : sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.status = errno == EISDIR ? TextFile::Status::Folder : TextFile::Status::Unreadable;
            out.why = std::strerror(errno);
            out.text.clear();
            return out;
        }
        if (n == 0) break;
        out.text.append(buf, size_t(n));
        if (out.text.size() > maxBytes) {
            out.status = TextFile::Status::TooLarge;
            out.text.clear();
            out.text.shrink_to_fit();
            return out;
        }
    }
    return out;
}

}  // namespace horde
