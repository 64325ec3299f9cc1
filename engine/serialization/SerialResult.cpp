/*
 * Builds the one-line text of an error, putting the file and byte offset before the message when
 * they are known.
 */
#include "engine/serialization/SerialResult.h"

namespace engine {

std::string SerialError::Message() const {
    std::string text;
    if (!file.empty()) {
        text += file;
        text += ": ";
    }
    if (offset.has_value()) {
        text += "at byte ";
        text += std::to_string(*offset);
        text += ": ";
    }
    text += what;
    return text;
}

}  // namespace engine
