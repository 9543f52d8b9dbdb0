// The bad-word filter module's published interface: plain C functions, found by name. Texts of the
// 8-bit entry points are code page 949; those of the wide entry points are UTF-16.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Reads the word list at the path (sieve.bcd, or sieveW.bcd for the wide form): non-zero when it
// was read, 0 when it is missing or no word list (the module then keeps no words).
typedef int (*InitBadChatMan_t)(const char* listPath);
typedef int (*InitBadChatManW_t)(const char16_t* listPath);
// The words masked from now on: 0 none, 1 strong profanity only, 2 (the start) every listed word.
typedef void (*SetLevel_t)(int level);
// 1 when the text holds a word of the current level, else 0.
typedef int (*IsBad_t)(const char* text);
typedef int (*IsBadW_t)(const char16_t* text);
// Copies the text into the destination with every listed word's units replaced by the replacement
// character (a byte for byte, so a double-byte character becomes two), always zero-terminated and
// never more than `size` units with the terminator, cut only between characters. 1 when a word was
// masked, else 0. A replacement that is no printable ASCII character is taken as '*'.
typedef int (*IsBadToRep_t)(const char* source, char* destination, int size, char replacement);
typedef int (*IsBadToRepW_t)(const char16_t* source, char16_t* destination, int size, char16_t replacement);

#ifdef __cplusplus
}
#endif
