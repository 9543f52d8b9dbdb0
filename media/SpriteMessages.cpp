// Kept apart from the reader so that the reader itself holds no Korean literal.
#include "media/SpriteMessages.h"

// Defines the texts for xSprite::OnError. The first four hold one %s for the path and need that
// argument when formatted; the others are complete. The header must stay included: without its
// extern declarations these const pointers would be local to this source.
const char* const kSprErrOpen = "파일 오픈에 실패하였습니다(%s)";
const char* const kSprErrNotSprite = "스프라이트 파일이 아닙니다(%s)";
const char* const kSprErrVersion = "스프라이트 버전이 일치하지 않습니다(%s)";
const char* const kSprErrDamaged = "스프라이트 파일이 손상되었습니다(%s)";
const char* const kSprErrHeaderAlloc = "메모리 할당 실패(헤더)";
const char* const kSprErrJpegRead = "JPEG 포맷 읽기 실패";
const char* const kSprErrJpegSize = "JPEG 포맷의 이미지 사이즈가 일치하지 않음";
const char* const kSprErrImageAlloc = "메모리 할당 실패(이미지)";
const char* const kSprErrTransAlloc = "메모리 할당 실패(At TransToSpr)";
const char* const kSprErrNewSpaceAlloc = "메모리 할당 실패(At NewSpace)";
const char* const kSprErrInsertNull = "이미지 포인터가 NULL입니다(At Insert)";
const char* const kSprErrInsertRange = "스프라이트 컷 삽입 범위 초과(At Insert)";
const char* const kSprErrInsertAlloc = "메모리 할당 실패(At Insert)";
