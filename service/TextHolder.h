// One duplicated text (none when none was given), for a call that needs a text of its own.
#pragma once

class CTextHolder {
public:
    explicit CTextHolder(const char* text = nullptr) { Set(text); }
    CTextHolder(const CTextHolder&) = delete;
    CTextHolder& operator=(const CTextHolder&) = delete;
    ~CTextHolder() { Free(); }

    // Keeps a heap duplicate of the text (none for none); false when the memory cannot be had.
    bool Set(const char* text);
    void Free();
    const char* GetIfNotEmpty() const { return (m_pText && *m_pText) ? m_pText : nullptr; }

private:
    char* m_pText = nullptr;
};
