#include "service/TextHolder.h"

#include <cstdlib>
#include <cstring>

bool CTextHolder::Set(const char* text)
{
    // Duplicate first: the text may be the one held now.
    char* copy = text ? ::strdup(text) : nullptr;
    Free();
    m_pText = copy;
    return !text || copy;
}

void CTextHolder::Free()
{
    std::free(m_pText);
    m_pText = nullptr;
}
