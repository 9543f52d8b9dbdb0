// The sprite reader's and the cut makers' failure texts, given to xSprite::OnError.
#pragma once

extern const char* const kSprErrOpen;          // with the path
extern const char* const kSprErrNotSprite;     // with the path
extern const char* const kSprErrVersion;       // with the path
extern const char* const kSprErrDamaged;       // with the path
extern const char* const kSprErrHeaderAlloc;
extern const char* const kSprErrJpegRead;
extern const char* const kSprErrJpegSize;
extern const char* const kSprErrImageAlloc;
extern const char* const kSprErrTransAlloc;
extern const char* const kSprErrNewSpaceAlloc;
extern const char* const kSprErrInsertNull;
extern const char* const kSprErrInsertRange;
extern const char* const kSprErrInsertAlloc;
