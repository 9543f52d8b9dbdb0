// Command-line and environment routines that follow the run-parameter module's conventions, with
// its result codes (RunParamCode).
#pragma once

namespace RunParamCode {
constexpr int SUCCESS = 0;
constexpr int LIB_INVALID_PARAM = 2002;
constexpr int LIB_DLL_NOT_EXISTS = 2003;
constexpr int LIB_DLL_CANT_LOAD = 2005;
constexpr int LIB_DLL_NOT_LOADED = 2006;
constexpr int LIB_DLL_ALREADY_LOADED = 2007;
constexpr int LIB_DLLPROC_NOT_FOUND = 2008;
constexpr int LIB_NOTEXIST_ENVVAR_COMMONPATH = 2009;
constexpr int LIB_MISSING_PARAM = 2010;
constexpr int API_INVALID_PARAM = 3001;
constexpr int API_NOTENOUGHBUFFER = 3002;
constexpr int API_ENVVAR_NOTEXIST = 3003;
constexpr int API_ENVVAR_SET_FAIL = 3004;
constexpr int API_CMDARG_OUT_OF_MEMORY = 3204;
constexpr int API_CMDARG_NOT_EXISTS_PARAM = 3205;
constexpr int API_CMDARG_RUNPROGRAM_NOT_HAVE_PATH = 3206;
constexpr int API_CMDARG_CURPATH_CANT_CHANGE = 3207;
}  // namespace RunParamCode

// Token n of a command line: blanks (spaces only) separate tokens; a token that starts with a
// double quote runs to the next one (or the end of the line), blanks included. Gives the start and
// length inside the line; false when there is no token n.
bool GetCommandLineToken(const char* line, int n, const char** start, int* length);
// The same over the process's command line.
bool GetCommandLineToken(int n, const char** start, int* length);
// Token n of the process's command line, or with n of -1 the program's folder: the folder of the
// program's file as the system reports it (platform::ExecutablePath), not of the name it was started
// by. 0, 3205 for no such token, 3206 when the program's path has no separator.
int GetCommandLineArg(int n, const char** start, int* length);
// Makes the program's folder the current folder: 0, a code of GetCommandLineArg, 3204, or 3207 when
// the folder cannot be made current.
int SetCurrentDirToExeDir();

// True for an existing file that is not a folder.
bool IsPlainFile(const char* path);

// "KVENV_SiteName" (0), "KVENV_CommonPath" (1), none otherwise.
const char* GetRunEnvName(int index);
// 3001 without name or buffer, 3002 when the buffer is too small, 3003 for an unset variable, else 0.
int GetEnvValue(const char* name, char* buffer, int size);
// 3001 without name, 3004 when the system refuses, else 0.
int SetEnvValue(const char* name, const char* value);
// KVENV_CommonPath, read at each call; none when unset or empty. Valid until the next call.
const char* GetCommonPathEnv();
