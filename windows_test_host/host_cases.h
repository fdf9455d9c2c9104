// The groups of cases that the Windows test host runs, one file each.
#pragma once

#include <string>

#include "windows_test_host/case_report.h"
#include "windows_test_host/plugin_set.h"

void RunInfoCases(PluginSet& plugins, CaseReport& report);
void RunSnmpCases(PluginSet& plugins, CaseReport& report);
void RunSnmpSettingsCases(PluginSet& plugins, CaseReport& report);
void RunScenarioCases(PluginSet& plugins, CaseReport& report);
void RunAliasCases(PluginSet& plugins, CaseReport& report);
void RunLinkCases(PluginSet& plugins, CaseReport& report);
void RunOptionsCases(PluginSet& plugins, CaseReport& report);
void RunConcurrentCases(PluginSet& plugins, CaseReport& report);
void RunSeamCases(CaseReport& report);
void RunCryptoCases(CaseReport& report);
void RunSnmpV3Cases(PluginSet& plugins, CaseReport& report);
void RunFailureChannelCases(PluginSet& plugins, CaseReport& report);
void RunStackCheckCases(CaseReport& report);

// Checks that every call so far into `plugin` returned with ESP where cdecl
// leaves it; adds its findings to `check`.
void ExpectCdecl(const PluginUnderTest& plugin, CaseCheck& check);

// "%4d days %02d:%02d:%02d", as agentclock shows an uptime.
bool LooksLikeUptime(const std::string& text);
