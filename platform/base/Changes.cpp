/*
 * Holds a plain counter, without locking, that each NoteChange raises by one.
 */
#include "platform/base/Changes.h"

namespace platform {
namespace {

uint64_t g_changes = 1;

}  // namespace

uint64_t ChangeCount() { return g_changes; }
void NoteChange() { ++g_changes; }

}  // namespace platform
