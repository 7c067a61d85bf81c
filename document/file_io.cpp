#include "document/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/file_system.h"

namespace zorkan::document {
namespace {

std::string systemReason(int error) { return std::strerror(error); }

// A failure in both wordings.
struct Reason {
    std::string russian;
    std::string english;
};
Reason systemFailure(int error) { return {systemReason(error), systemReason(error)}; }

const Reason kNotRegular{"это не обычный файл, а устройство, канал или сокет",
                         "it is no regular file but a device, a fifo or a socket"};

// The folder cannot take a new file: the message names the folder, not only the file.
Reason folderFailure(const std::string& folder, int error) {
    if (error != EACCES && error != EPERM && error != EROFS) return systemFailure(error);
    const std::string shown = printableName(folder);
    return {"нет права записи в папку " + shown + " (" + systemReason(error) + ")",
            "the folder " + shown + " cannot be written (" + systemReason(error) + ")"};
}

// The platform's failure in words; maxBytes for a file too large to read.
Reason reasonOf(const platform::FileError& failure, size_t maxBytes = 0) {
    using Kind = platform::FileError::Kind;
    switch (failure.kind) {
    case Kind::System: break;
    case Kind::Abandoned: break; // never worded: the maker has said why
    case Kind::PlantedLink: {
        const std::string link = printableName(failure.name);
        return {"символическая ссылка " + link +
                    " лежит в общей папке и принадлежит другому пользователю; по такой ссылке файл не сохраняется",
                "the symbolic link " + link + " lies in a shared sticky folder and belongs to another user; it is not followed"};
    }
    case Kind::ReparsePoint: {
        const std::string link = printableName(failure.name);
        return {link + " — символическая ссылка или точка соединения; по таким ссылкам файл не сохраняется",
                link + " is a symbolic link or a junction; it is not followed"};
    }
    case Kind::NotRegular: return kNotRegular;
    case Kind::ReadOnly:
        return {systemReason(EACCES) + " (файл только для чтения)", systemReason(EACCES) + " (the file is read-only)"};
    case Kind::HardLinks: {
        const std::string links = std::to_string(failure.count);
        return {"у файла " + links + " жёстких ссылок; замена отделила бы его от остальных имён. Сохраните под другим именем",
                "the file has " + links + " hard links; replacing it would split it from its other names. Save under another name"};
    }
    case Kind::Folder: return folderFailure(failure.name, failure.error);
    case Kind::TooLarge: {
        const std::string limit = std::to_string(maxBytes);
        return {"файл больше " + limit + " байт, это не файл программы", "the file is larger than " + limit + " bytes"};
    }
    }
    return systemFailure(failure.error);
}

} // namespace

FileStatus writeFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty())
        return FileStatus{false, "Не удалось сохранить файл: имя файла не задано", "no file name was given"};
    if (const auto failure = platform::replaceFile(path, bytes)) {
        const Reason reason = reasonOf(*failure);
        return FileStatus{false, "Не удалось сохранить файл " + printableName(path) + ": " + reason.russian, reason.english};
    }
    return FileStatus{true, {}, {}};
}

StreamStatus writeFileAtomically(const std::string& path, const ContentProducer& produce) {
    StreamStatus status;
    if (path.empty()) {
        status.message = "Не удалось сохранить файл: имя файла не задано";
        status.reason = "no file name was given";
        return status;
    }
    if (const auto failure = platform::replaceFile(path, produce)) {
        if (failure->kind == platform::FileError::Kind::Abandoned) {
            status.abandoned = true;
            return status;
        }
        const Reason reason = reasonOf(*failure);
        status.message = "Не удалось сохранить файл " + printableName(path) + ": " + reason.russian;
        status.reason = reason.english;
        return status;
    }
    status.ok = true;
    return status;
}

FileContent readFileLimited(const std::string& path, size_t maxBytes) {
    if (path.empty()) return FileContent{std::nullopt, "Не удалось открыть файл: имя файла не задано", "no file name was given"};
    platform::ReadResult read = platform::readRegularFile(path, maxBytes);
    if (read.bytes) return FileContent{std::move(read.bytes), {}, {}};
    const Reason reason = reasonOf(read.error, maxBytes);
    return FileContent{std::nullopt, "Не удалось открыть файл " + printableName(path) + ": " + reason.russian,
                       reason.english};
}

// On Windows a backslash separates folders and cannot be part of a name: it is shown as it is.
#ifdef _WIN32
constexpr bool kBackslashSeparatesFolders = true;
#else
constexpr bool kBackslashSeparatesFolders = false;
#endif

std::string printableName(std::string_view name) {
    std::string out = "\"";
    const auto hex = [&](unsigned char c) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
        out += buffer;
    };
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            if (c == '\n') out += "\\n";
            else if (c == '\t') out += "\\t";
            else if (c == '\r') out += "\\r";
            else if (c == '\\' && !kBackslashSeparatesFolders) out += "\\\\";
            else if (c < 0x20 || c == 0x7F) hex(c);
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A well-formed sequence (no overlong form, no surrogate, at most U+10FFFF) is kept.
        size_t length = 0;
        char32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) length = 2, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) length = 3, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) length = 4, code = c & 0x07;
        bool valid = length != 0 && i + length <= name.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid) {
            valid = !(length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) &&
                    !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
        }
        if (!valid) {
            hex(c);
            ++i;
            continue;
        }
        out.append(name.substr(i, length));
        i += length;
    }
    return out + "\"";
}

std::string withRussianReason(std::string message) {
    static const std::pair<int, const char*> kReasons[] = {
        {ENOENT, "нет такого файла или папки"},
        {ENOTDIR, "часть пути не является папкой"},
        {EISDIR, "это папка"},
        {EACCES, "нет доступа"},
        {EPERM, "операция не разрешена"},
        {EROFS, "файловая система только для чтения"},
        {ENOSPC, "на диске нет места"},
#ifdef EDQUOT // not on Windows, whose quota errors come as a full disk
        {EDQUOT, "превышена дисковая квота"},
#endif
        {ENAMETOOLONG, "слишком длинное имя файла"},
        {ELOOP, "слишком много символических ссылок"},
        {EIO, "ошибка ввода-вывода"},
        {EBUSY, "файл занят"},
        {ETXTBSY, "файл занят выполняемой программой"},
        {EMFILE, "открыто слишком много файлов"},
        {ENFILE, "открыто слишком много файлов"},
        {EFBIG, "файл слишком велик"},
        {EINVAL, "недопустимое имя файла"},
    };
    for (const auto& [error, russian] : kReasons) {
        const std::string reason = systemReason(error);
        // The reason follows ": " and may carry a remark of ours in brackets.
        const size_t at = message.rfind(": " + reason);
        if (at == std::string::npos) continue;
        const size_t end = at + 2 + reason.size();
        if (end != message.size() && message.compare(end, 2, " (") != 0) continue;
        message.replace(at + 2, reason.size(), russian);
        break;
    }
    return message;
}

} // namespace zorkan::document
