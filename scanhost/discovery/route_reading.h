// Reading the kernel's routing tables and policy rules once, over a netlink
// route socket, for RouteChooser.
#pragma once

#include <string>

#include "scanhost/discovery/route_choice.h"

// Every IPv4 route of every table and every IPv4 rule. False with why when
// they cannot be read whole.
bool ReadRoutingTables(RoutingTables* tables, std::string* why);
