/*
 * Works on path text alone and keeps no state. Split validates each part as it cuts it out, so one
 * bad part refuses the whole path, while ParentOf trims from the end and checks nothing.
 */
#include "platform/DevicePath.h"

namespace platform::device_path {

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool IsWildcard(char16_t c) {
    return c == u'*' || c == u'?';
}

bool IsForbidden(char16_t c) {
    return c < 0x20 || c == u':' || c == u'<' || c == u'>' || c == u'"' || c == u'|';
}

std::optional<std::vector<Text>> Split(TextView path, bool wildcardsInLast) {
    if (path.empty() || path.size() > kMaxLength) {
        return std::nullopt;
    }
    std::vector<Text> parts;
    size_t start = 0;
    // The <= lets a trailing separator yield one more, empty part. So "a*\" is refused even with
    // wildcards allowed, because "a*" is then not the last part.
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) {
            ++end;
        }
        TextView part = path.substr(start, end - start);
        bool last = end >= path.size();
        for (char16_t c : part) {
            if (IsForbidden(c) || (IsWildcard(c) && !(last && wildcardsInLast))) {
                return std::nullopt;
            }
        }
        if (part == u"..") {
            return std::nullopt;
        }
        if (!part.empty() && part != u".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

Text ParentOf(TextView path) {
    size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1])) {
        --end;
    }
    while (end > 0 && !IsSeparator(path[end - 1])) {
        --end;
    }
    // Stopping at 1 keeps a leading separator: "\a" gives "\", not an empty text.
    while (end > 1 && IsSeparator(path[end - 1])) {
        --end;
    }
    return end == 0 ? Text(u"\\") : Text(path.substr(0, end));
}

} // namespace platform::device_path
