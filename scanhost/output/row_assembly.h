// The rows as the writers get them: each scanned address's shown texts (its
// Ping, Vendor and Maker texts added), filtered, with the addresses found down
// listed in their place under --all; counts what answered and remembers
// which addresses are done, for the run's report and record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scanhost/columns/column_layout.h"
#include "scanhost/columns/scan_columns.h"
#include "scanhost/discovery/host_discovery.h"
#include "scanhost/targets/address_set.h"

class RowAssembly {
 public:
  // Every scanned row comes (a comparison judges them all); `listed` says
  // whether the filter shows it.
  using Write =
      std::function<void(uint32_t address, const std::vector<std::string>& shown, bool listed)>;

  // `found` is discovery's result, null under -Pn; `targets` every address
  // of the scan, found up or not.
  RowAssembly(const std::vector<ShownColumn>& shown, const RowFilter& filter,
              const ColumnRegistries& registries, const DiscoveryResult* found,
              const AddressSet& targets, size_t scannedColumns, Write write);

  // One scanned address and its scanned columns' texts, in address order.
  void Row(uint32_t address, const std::vector<std::string>& texts);
  // After the scan, unless interrupted: --all lists the addresses found
  // down after the last one scanned.
  void Finish();

  // Which scanned columns ask SNMP agents, for Agents().
  void CountAgents(std::vector<bool> snmpColumns) { snmpScanned_ = std::move(snmpColumns); }

  // Addresses where a module's column answered (discovery's Ping aside).
  uint64_t Answered() const { return answered_; }
  // Addresses where a scanned SNMP column answered: the agents found.
  uint64_t Agents() const { return agents_; }
  // Addresses where a shown SNMP column said TimeOut and none answered (the
  // agent was silent).
  uint64_t SnmpSilent() const { return snmpSilent_; }
  // Whether any shown column waits for SNMP.
  bool HasSnmpColumns() const { return !snmpShown_.empty(); }
  // Per scanned column, the addresses it answered for.
  const std::vector<uint64_t>& ColumnAnswers() const { return answers_; }
  // Of `targets`, those left unfinished, as intervals: the addresses whose
  // row never came, less those that discovery, ended, found down.
  std::vector<AddressInterval> Unfinished() const;

 private:
  void ListDownBefore(uint64_t end);

  const std::vector<ShownColumn>& shown_;
  const RowFilter& filter_;
  RowFilter answering_;  // the filter without --all and --only, Ping left out
  const ColumnRegistries& registries_;
  const DiscoveryResult* found_;
  const AddressSet& targets_;
  Write write_;
  bool listDown_;
  uint64_t nextTarget_ = 0;  // the first target not yet listed (--all)
  uint64_t answered_ = 0;
  uint64_t snmpSilent_ = 0;
  std::vector<size_t> snmpShown_;  // positions among the shown columns
  std::vector<bool> snmpScanned_;  // per scanned column
  uint64_t agents_ = 0;
  std::vector<uint64_t> answers_;
  std::vector<AddressInterval> finished_;  // every address whose columns are all done
};
