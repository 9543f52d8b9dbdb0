/*
 * Fills in the event table that a control object carries and releases the module's control when
 * the object is destroyed. The table is one constant shared by the objects, so a sink call tells
 * them apart only by its self argument.
 */
#include "service/PassgateWebCtrl.h"

#include "service/PassgateLoader.h"

namespace {

// Entry 0: the query for the sink itself; the others are events the client takes no notice of.
int32_t SinkQuery(PassgateSink* self, uint32_t code, void** out)
{
    if (!out) return 0;
    *out = code == 1 ? self : nullptr;
    // An unknown code also returns 1: code 2 stores null in the place and still counts as
    // answered.
    return 1;
}
int32_t SinkEvent1(PassgateSink*, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t) { return 0; }
int32_t SinkEvent2(PassgateSink*, uintptr_t, uintptr_t) { return 0; }
int32_t SinkEvent3(PassgateSink*, uintptr_t, uintptr_t) { return 0; }
int32_t SinkEvent4(PassgateSink*) { return 0; }

const PassgateSinkVtbl kSinkTable = {SinkQuery, SinkEvent1, SinkEvent2, SinkEvent3, SinkEvent4};

}  // namespace

CPassgateWebCtrl::CPassgateWebCtrl() { vtbl = &kSinkTable; }

CPassgateWebCtrl::~CPassgateWebCtrl()
{
    if (m_hCtrl == 0) return;
    auto release = reinterpret_cast<PassgateNEW_Control_t>(g_PassgateLoader.Export("PassgateNEW_Release"));
    // Without the export nothing is released, and g_PassgateLastError keeps its earlier value.
    if (!release) return;
    g_PassgateLastError = release(m_hCtrl);
    if (g_PassgateLastError == 0) m_hCtrl = 0;
}
