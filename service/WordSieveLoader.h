// The bridge to the service's bad-word filter module, WordSieveDLL.dll, and its word list sieve.bcd,
// both in the service's shared folder. The main window's start-up runs InitWordSieve once; every
// display of chat masks the text with ReplaceBadWords (a 512-byte destination and '*').
//
// The module's entry points are looked up by name at the start-up and again at every call, so a call
// always reaches what the loaded module exports now. InitWordSieve's result is also kept as the last
// error. The wide entry points (UTF-16 texts, the list sieveW.bcd) exist beside the 8-bit ones and
// are not used by the client.
#pragma once

#include "modules/WordSieveDLL/WordSieveDLL.h"
#include "platform/system/SystemTypes.h"

// InitWordSieve's results.
enum WordSieveCode : int {
    WORDSIEVE_OK = 0,
    WORDSIEVE_NOT_LOADED = 2,     // the module could not be loaded (or its path does not fit)
    WORDSIEVE_NO_INIT = 3,        // the module lacks "InitBadChatMan"
    WORDSIEVE_INIT_REFUSED = 4,   // "InitBadChatMan" refused the word list
};

class CWordSieveLoader {
public:
    static constexpr int kPathSize = 260;

    CWordSieveLoader() = default;
    CWordSieveLoader(const CWordSieveLoader&) = delete;
    CWordSieveLoader& operator=(const CWordSieveLoader&) = delete;
    // Frees the module.
    virtual ~CWordSieveLoader();

    // Loads the module from the folder (or the path set before) and gives it the word list: a code.
    int Init(const char* folder);
    int InitW(const char16_t* folder);
    // The source into the destination with its bad words replaced: the module's result. Without the
    // module's replacing export, or while disabled, a plain copy (result 0). Either way the destination
    // holds a zero-terminated text of at most size bytes, cut only between characters.
    int Replace(const char* source, char* destination, int size, char replacement);
    int ReplaceW(const char16_t* source, char16_t* destination, int size, char16_t replacement);
    int IsBad(const char* text);
    int IsBadW(const char16_t* text);
    void SetLevel(int level);
    // A path that does not fit its 260-character buffer is refused (the default stays): 0, else 1.
    int SetDllPath(const char* path);
    int SetListPath(const char* path);
    int SetDllPathW(const char16_t* path);
    int SetListPathW(const char16_t* path);
    void Free();

    HMODULE m_Module = nullptr;
    int m_Enabled = 1;
    SetLevel_t m_SetLevel = nullptr;
    char m_DllPath[kPathSize] = {};
    char m_ListPath[kPathSize] = {};
    IsBad_t m_IsBad = nullptr;
    IsBadToRep_t m_IsBadToRep = nullptr;
    char16_t m_DllPathW[kPathSize] = {};
    char16_t m_ListPathW[kPathSize] = {};
    IsBadW_t m_IsBadW = nullptr;
    IsBadToRepW_t m_IsBadToRepW = nullptr;
    int m_LastError = WORDSIEVE_OK;

private:
    // Looks the entry points up again in the loaded module (all null without one).
    void Resolve();
    int Load(const char* path);
};

// The process-wide loader, made on first use and destroyed at exit.
CWordSieveLoader& GetWordSieveLoader();

// The bridge's entry points, each on GetWordSieveLoader(). Only InitWordSieve and ReplaceBadWords are
// called by the client.
int InitWordSieve(const char* folder);
int ReplaceBadWords(const char* source, char* destination, int size, char replacement);
int IsBadWord(const char* text);
void SetWordSieveLevel(int level);
void SetWordSieveEnabled(int enabled);
int IsWordSieveEnabled();
int SetWordSieveDllPath(const char* path);
int SetWordSieveListPath(const char* path);
int InitWordSieveW(const char16_t* folder);
int ReplaceBadWordsW(const char16_t* source, char16_t* destination, int size, char16_t replacement);
int IsBadWordW(const char16_t* text);
int SetWordSieveDllPathW(const char16_t* path);
int SetWordSieveListPathW(const char16_t* path);
// The latest InitWordSieve (or InitWordSieveW) result.
int GetWordSieveLastError();
