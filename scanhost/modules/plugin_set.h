// The modules of one run: loaded from the command line's files and folders,
// listed, asked for their options, and named as columns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scanhost/modules/plugin_loader.h"

using PluginList = std::vector<std::unique_ptr<LoadedPlugin>>;

// Loads the modules of `files` and of every *.so in `folders` (with neither,
// the default folder's); reports each one that fails on standard error and
// skips it. False when any failed.
bool LoadPlugins(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                 PluginList* plugins);

// --list-plugins: one line per module (its file, column and description);
// `full` (-v): each module's whole description record.
void ListPlugins(const PluginList& plugins, bool full);

// --options NAME: calls Options of the module with that column or file name
// and gives it; null, said, when no module has it.
const LoadedPlugin* ShowOptions(const PluginList& plugins, const std::string& wanted);

// Column names as the writers get them: a name that repeats, or that is the
// address column's or the Name column's own, gets " #2"...
std::vector<std::string> ColumnNames(const PluginList& plugins);

// The file name of a module's path, as messages name it.
std::string ModuleFileName(const std::string& path);

// Init of every module; on a refusal, says which and calls Finalize of
// those already started. False on a refusal.
bool StartPlugins(const PluginList& plugins);

// Finalize of every module.
void FinalizePlugins(const PluginList& plugins);
