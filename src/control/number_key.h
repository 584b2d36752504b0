#pragma once

// What a key press means to the song-number entry and the song commands.
struct NumberKey {
    enum Kind { kNone, kCharacter, kEnter, kEscape, kPrevious, kNext };
    Kind kind = kNone;
    char16_t character = 0;  // kCharacter: the first unit of the key's text
};

// What takes the meanings of typed characters, Enter and Esc (the song-number
// entry).
class NumberKeyTarget {
public:
    virtual ~NumberKeyTarget() = default;
    virtual void OnNumberKey(const NumberKey& key) = 0;
};
