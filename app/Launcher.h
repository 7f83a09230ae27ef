// What every back end's launch shares, from the command line's options: the host's
// configuration, the game's component types and ad network, the run-wide entities; and the
// headless run under the scripted driver. main.cpp chooses the back end; the window and the page
// start in DesktopLaunch and WebLaunch.
#pragma once

#include <map>
#include <string>

#include "app/AppOptions.h"
#include "host/core/Host.h"

namespace gf {

class ScriptDriver;

// The per-user preference file: $XDG_DATA_HOME/gearfuse/prefs.json, else
// ~/.local/share/gearfuse/prefs.json; empty when neither variable is set.
std::string defaultPrefsPath();
// The host configuration the options ask for; `defaultPrefs` is used when --prefs is not given.
HostConfig hostConfig(const AppOptions& options, const std::string& defaultPrefs);
// Registers every component type and adds the ad network (and, given a driver, its commands).
// The back end adds its own services.
void setUpHost(Host& host, const AppOptions& options, ScriptDriver* driver);
// Makes the run-wide entities of assets/run.json (sound manager, win burst) before the first
// scene, so that any first scene has them; a damaged run file is logged and play goes on.
void spawnRunServices(Host& host);
// True when the run must stop on its preference file, with the usage status, having touched
// nothing: a path the store refused (a folder, a FIFO, a device...), and for a headless run also a
// file that could not be read or that another game is using. Says why on standard error, and what
// to do: in the page, of the browser's storage, not of flags. A window or a page plays on from
// the defaults without saving in the last two cases: the log says so here, the screen by the
// save notice.
bool prefsRefused(Host& host, const AppOptions& options);
// The end of a run: saves what is held in memory only, once more. Returns `status`, or the usage
// status with a message naming what was not saved when the last save failed.
int finishPrefs(Host& host, int status);
// Status 2 (with a message) for a run that ended well but could not load a scene it asked for.
int finishSceneLoads(const Host& host, int status);
// A script whose first line is a recorded game's header starts the run as the recording did:
// its seed, screen, first scene, ad mode and preferences (in memory) replace the flags'. False
// (having said why) when the header is damaged.
bool replayOptions(AppOptions& options, std::map<std::string, int>& prefs);
// Runs the game headless under the script driver; returns the exit status. A replay's header
// sets the run up first (replayOptions).
int runHeadless(const AppOptions& options);

}  // namespace gf
