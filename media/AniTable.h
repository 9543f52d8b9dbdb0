// The animation table of version-30 sprite files: a tree of named groups, subgroups and sequences whose
// leaves are frames, each frame a list of cuts placed at offsets and shown for a number of ticks.
// Counts are signed 16-bit; names are 14-byte fields (a name of 14 characters has no terminator).
#pragma once

#include <cstdint>
#include <cstdio>

#include "media/OwnedList.h"

constexpr int kAniNameSize = 14;

struct xAniTablePart {
    int16_t cut = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t extra = 0;

    // The four values, into each out pointer that is not null.
    void Get(int* c, int* px, int* py, int* e) const
    {
        if (c) *c = cut;
        if (px) *px = x;
        if (py) *py = y;
        if (e) *e = extra;
    }

    void Set(int c, int px, int py, int e)
    {
        cut = static_cast<int16_t>(c);
        x = static_cast<int16_t>(px);
        y = static_cast<int16_t>(py);
        extra = static_cast<int16_t>(e);
    }
};

class xAniTableFrame {
public:
    int16_t m_Count = 0;
    int16_t m_Delay = 0;
    OwnedList<xAniTablePart> m_Parts;

    xAniTablePart* AddPart(int cut, int x, int y, int extra);
    int DeletePart(int index);
    int MovePart(int from, int to);
    xAniTablePart* GetPart(int index) const;
    void SetDelay(int delay) { m_Delay = static_cast<int16_t>(delay); }
    void Free();
};

class xAniSequence {
public:
    char m_Name[kAniNameSize] = {};
    int16_t m_Count = 0;
    OwnedList<xAniTableFrame> m_Frames;

    xAniTableFrame* AddFrame(int delay);
    int DeleteFrame(int index);
    int MoveFrame(int from, int to);
    xAniTableFrame* GetFrame(int index) const;
    void SetName(const char* name);
    void Free();
};

class xAniSubgroup {
public:
    char m_Name[kAniNameSize] = {};
    int16_t m_Count = 0;
    OwnedList<xAniSequence> m_Sequences;

    xAniSequence* AddSequence(const char* name);
    int DeleteSequence(int index);
    int MoveSequence(int from, int to);
    xAniSequence* FindSequence(const char* name, int* index = nullptr) const;
    xAniSequence* GetSequence(int index) const;
    void SetName(const char* name);
    void Free();
};

class xAniGroup {
public:
    char m_Name[kAniNameSize] = {};
    int16_t m_Count = 0;
    OwnedList<xAniSubgroup> m_Subgroups;

    xAniSubgroup* AddSubgroup(const char* name);
    int DeleteSubgroup(int index);
    int MoveSubgroup(int from, int to);
    xAniSubgroup* FindSubgroup(const char* name, int* index = nullptr) const;
    xAniSubgroup* GetSubgroup(int index) const;
    void SetName(const char* name);
    void Free();
};

class xAniTable {
public:
    int16_t m_Count = 0;
    OwnedList<xAniGroup> m_Groups;

    ~xAniTable() { Free(); }

    int Read(FILE* file);
    int Write(FILE* file) const;

    xAniGroup* AddGroup(const char* name);
    int DeleteGroup(int index);
    int MoveGroup(int from, int to);
    xAniGroup* FindGroup(const char* name, int* index = nullptr) const;
    xAniGroup* GetGroup(int index) const;
    void Free();

    xAniGroup* GetGroupAt(int i) const;
    xAniSubgroup* GetSubgroupAt(int i, int j) const;
    xAniSequence* GetSequenceAt(int i, int j, int k) const;
    xAniTableFrame* GetFrameAt(int i, int j, int k, int l) const;
    int GetPartAt(int i, int j, int k, int l, int m, int* cut, int* x, int* y, int* extra) const;

    void OnCutDeleted(int cut);
    void OnCutMoved(int from, int to);
};
