// Every wire record's JSON decoding: the first byte picks the record type and
// the rest is the JSON text. A text that decodes must encode again, and the
// encoded value must decode to an equal record: answers and requests cross
// the network both ways, so a value that cannot make the trip is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include <nlohmann/json.hpp>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowsePosition.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/browse/SortKey.h"
#include "TolvanCore/client/Health.h"
#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeContainer.h"
#include "TolvanCore/compose/ComposeMount.h"
#include "TolvanCore/compose/ComposePort.h"
#include "TolvanCore/compose/ComposeProject.h"
#include "TolvanCore/compose/ComposeServiceSpec.h"
#include "TolvanCore/compose/ComposeServiceStatus.h"
#include "TolvanCore/compose/ComposeState.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBAccess.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBEnvironment.h"
#include "TolvanCore/db/DBKind.h"
#include "TolvanCore/db/ImportRequest.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/bundles/ConnectionBundle.h"
#include "TolvanCore/db/bundles/EncryptedSecrets.h"
#include "TolvanCore/db/bundles/ExportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsRequest.h"
#include "TolvanCore/db/bundles/ImportConnectionsResult.h"
#include "TolvanCore/db/bundles/PasswordExport.h"
#include "TolvanCore/db/library/HistoryEntry.h"
#include "TolvanCore/db/library/RenderSnippetRequest.h"
#include "TolvanCore/db/library/RenderedSQL.h"
#include "TolvanCore/db/library/Snippet.h"
#include "TolvanCore/db/schema/DBColumn.h"
#include "TolvanCore/db/schema/DBForeignKey.h"
#include "TolvanCore/db/schema/DBIndex.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanCore/devices/BoxSetup.h"
#include "TolvanCore/devices/DeviceKind.h"
#include "TolvanCore/devices/DeviceVia.h"
#include "TolvanCore/devices/PairedBox.h"
#include "TolvanCore/devices/PairedBoxes.h"
#include "TolvanCore/devices/PairedDevice.h"
#include "TolvanCore/devices/Pairing.h"
#include "TolvanCore/devices/PairingMessages.h"
#include "TolvanCore/devices/PairingOffer.h"
#include "TolvanCore/export/ExportFormat.h"
#include "TolvanCore/export/ExportRequest.h"
#include "TolvanCore/export/ExportStats.h"
#include "TolvanCore/files/DiskCleaned.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileDraft.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/IndexUsage.h"
#include "TolvanCore/files/MemoryFreed.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/files/SearchSkip.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanCore/files/StorageRules.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitConfigEntry.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitFileChange.h"
#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/RemoteGitWrite.h"
#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/log/GitCommitDetail.h"
#include "TolvanCore/git/log/GitLastMessage.h"
#include "TolvanCore/git/log/GitLogResponse.h"
#include "TolvanCore/git/status/GitConflict.h"
#include "TolvanCore/git/status/GitConflictSide.h"
#include "TolvanCore/git/status/GitOperation.h"
#include "TolvanCore/git/status/GitPick.h"
#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/status/GitStatusEntry.h"
#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanCore/git/worktrees/GitIgnoredFile.h"
#include "TolvanCore/git/worktrees/GitIgnoredFiles.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/git/worktrees/WorktreeDB.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitactions/GitCommitRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredRequest.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/gitactions/GitDeleteBranchRequest.h"
#include "TolvanCore/gitactions/GitDirtySwitch.h"
#include "TolvanCore/gitactions/GitFetchRequest.h"
#include "TolvanCore/gitactions/GitNewBranchRequest.h"
#include "TolvanCore/gitactions/GitNewStashRequest.h"
#include "TolvanCore/gitactions/GitNewWorktreeRequest.h"
#include "TolvanCore/gitactions/GitOperationAction.h"
#include "TolvanCore/gitactions/GitOperationRequest.h"
#include "TolvanCore/gitactions/GitPickRequest.h"
#include "TolvanCore/gitactions/GitPullMode.h"
#include "TolvanCore/gitactions/GitPullRequest.h"
#include "TolvanCore/gitactions/GitPushRequest.h"
#include "TolvanCore/gitactions/GitRemoveWorktreeRequest.h"
#include "TolvanCore/gitactions/GitResolveRequest.h"
#include "TolvanCore/gitactions/GitStageCommand.h"
#include "TolvanCore/gitactions/GitStageRequest.h"
#include "TolvanCore/gitactions/GitStashAction.h"
#include "TolvanCore/gitactions/GitStashRequest.h"
#include "TolvanCore/gitactions/GitSwitchRequest.h"
#include "TolvanCore/gitactions/GitTrustRequest.h"
#include "TolvanCore/gitactions/GitUpdateBranchRequest.h"
#include "TolvanCore/gitdiff/GitBlame.h"
#include "TolvanCore/gitdiff/GitBlameRun.h"
#include "TolvanCore/gitdiff/GitDiffLine.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileContent.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanCore/gitdiff/GitHunk.h"
#include "TolvanCore/gitdiff/GitHunkRange.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/query/CellRef.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanCore/query/QueryStats.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/query/ResultState.h"
#include "TolvanCore/query/TailPage.h"
#include "TolvanCore/query/WritePreview.h"
#include "TolvanCore/query/WriteRun.h"
#include "TolvanCore/shell/ShellApprovals.h"
#include "TolvanCore/shell/ShellEdit.h"
#include "TolvanCore/shell/ShellOutput.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecent.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRun.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanCore/symbols/InstallPacksRequest.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/symbols/SourceSymbol.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolDefinitionsRequest.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolKind.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanCore/workspace/AgentNotifyRequest.h"
#include "TolvanCore/workspace/AgentQuery.h"
#include "TolvanCore/workspace/Card.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanCore/workspace/Investigation.h"
#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanCore/workspace/KeyCommand.h"
#include "TolvanCore/workspace/Keymap.h"
#include "TolvanCore/workspace/KeymapPreset.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanCore/workspace/RecentItem.h"
#include "TolvanCore/workspace/WorkspaceLayout.h"
#include "TolvanCore/write/WriteRequest.h"
#include "TolvanCore/write/WriteResult.h"
#include "TolvanCore/write/WriteStatement.h"

namespace {

// Takes a record type from the first input byte and a JSON value from the rest, then sends the
// value through that type's instance of decodeRecord: decode, encode, decode again. Only the first
// decoding may fail. Once it has succeeded, an exception from encoding or from the second decoding
// is left uncaught and ends the process, and a second value that differs from the first aborts it;
// the fuzzer reports both. The table of decoders is the one link between byte and type, so its
// order is part of what a saved input means. Nothing is kept from one input to the next.
template <class T>
void decodeRecord(const nlohmann::json& value) {
    // Declared before the try block because the encoding and the comparison below still need it.
    // The empty braces value-initialize it, so a T that is an enum starts at zero rather than at
    // an indeterminate value. It also means that each type in the table must be default
    // constructible, or its entry does not compile.
    T decoded{};
    // The try block covers this one decoding and no more. If it were widened to the encoding or
    // the second decoding, a record that cannot make the round trip would be taken for refused
    // input, and the harness would no longer find the faults it is there for.
    try {
        // When get throws, the assignment does not take place and the function returns, so a
        // half-read record never reaches the encoder. The library's own errors, such as a wrong
        // type or a missing key, derive from std::exception and are caught here; something thrown
        // that does not derive from it would end the run.
        decoded = value.get<T>();
    } catch (const std::exception&) {
        return;  // refused with an error, as it should be
    }
    // The equals sign matters: with braces, nlohmann::json may read the initializer as a list and
    // wrap the value in an array, which would no longer have the record's shape. The dump that
    // follows is called only for its checks, as its text is thrown away. With its default settings
    // it throws on a string that is not valid UTF-8, so a decoder that cuts a string in the middle
    // of a character is caught there.
    const nlohmann::json encoded = decoded;
    (void)encoded.dump();
    // Reads the json value itself, not the dumped text. No try block here: T wrote this value, so
    // T must accept it. A decoder that refuses a form its own encoder produces, such as a field
    // written as null but required to be a number, throws out of the harness and is reported.
    const T again = encoded.get<T>();
    // Types without an equality operator still go through the encoding and the second decoding;
    // only the comparison is left out, at compile time. A record type that loses its operator==
    // therefore still builds here, but is checked less strictly, with no message to say so.
    if constexpr (std::equality_comparable<T>) {
        // Compares the two decoded values, not the input with the output. An unknown key that the
        // first decoding ignores, or a default it fills in for a missing one, is already settled
        // in decoded and raises no alarm. What fails is a member that the equality operator looks
        // at and that the encoder drops or writes differently from how the decoder reads it.
        if (!(again == decoded)) {
            // The record's text is passed as an argument and not as the format, so percent signs
            // in it are harmless. A zero character inside a string is dumped as an escape, so
            // c_str does not cut the message short. The temporary string lives until the call has
            // returned.
            std::fprintf(stderr, "a decoded record changed on its way back: %s\n", encoded.dump().c_str());
            // Abort raises a signal that libFuzzer catches, and it then saves the input that led
            // here. A plain return would let the run go on as if the record had passed.
            std::abort();
        }
    }
}

using Decoder = void (*)(const nlohmann::json&);

// The position in this table is the number that the first input byte selects: 0 is APIError, 1 is
// ErrorResponse, 2 is Health. Inserting, removing or moving an entry makes saved inputs decode as
// other types. Adding at the end disturbs least, but still moves the bytes that wrap around: with
// 210 entries byte 210 selects APIError, with 211 it selects the new one. One byte can reach at
// most 256 entries, so a longer table would need a wider selector. A new record type is not tested
// until it is listed here.
constexpr Decoder kRecordDecoders[] = {
    &decodeRecord<tolvan::APIError>,
    &decodeRecord<tolvan::ErrorResponse>,
    &decodeRecord<tolvan::Health>,
    &decodeRecord<tolvan::ComposeActionRequest>,
    &decodeRecord<tolvan::ComposeVerb>,
    &decodeRecord<tolvan::ComposeContainer>,
    &decodeRecord<tolvan::ComposeMount>,
    &decodeRecord<tolvan::ComposePort>,
    &decodeRecord<tolvan::ComposeProject>,
    &decodeRecord<tolvan::ComposeServiceSpec>,
    &decodeRecord<tolvan::ComposeServiceStatus>,
    &decodeRecord<tolvan::ComposeState>,
    &decodeRecord<tolvan::ComposeStatus>,
    &decodeRecord<tolvan::ConnectionBundle>,
    &decodeRecord<tolvan::ConnectionTest>,
    &decodeRecord<tolvan::DBAccess>,
    &decodeRecord<tolvan::DBColumn>,
    &decodeRecord<tolvan::DBConnection>,
    &decodeRecord<tolvan::DBEnvironment>,
    &decodeRecord<tolvan::DBForeignKey>,
    &decodeRecord<tolvan::DBIndex>,
    &decodeRecord<tolvan::DBKind>,
    &decodeRecord<tolvan::DBSchema>,
    &decodeRecord<tolvan::DBTable>,
    &decodeRecord<tolvan::DBTable::Kind>,
    &decodeRecord<tolvan::EncryptedSecrets>,
    &decodeRecord<tolvan::ExportConnectionsRequest>,
    &decodeRecord<tolvan::HistoryEntry>,
    &decodeRecord<tolvan::HistorySource>,
    &decodeRecord<tolvan::ImportConnectionsRequest>,
    &decodeRecord<tolvan::ImportConnectionsResult>,
    &decodeRecord<tolvan::ImportRequest>,
    &decodeRecord<tolvan::ImportedConnection>,
    &decodeRecord<tolvan::PasswordExport>,
    &decodeRecord<tolvan::RenderSnippetRequest>,
    &decodeRecord<tolvan::RenderedSQL>,
    &decodeRecord<tolvan::SaveConnection>,
    &decodeRecord<tolvan::Snippet>,
    &decodeRecord<tolvan::BoxSetup>,
    &decodeRecord<tolvan::DeviceKind>,
    &decodeRecord<tolvan::DeviceVia>,
    &decodeRecord<tolvan::PairedBox>,
    &decodeRecord<tolvan::PairedBoxes>,
    &decodeRecord<tolvan::DeviceList>,
    &decodeRecord<tolvan::PairedDevice>,
    &decodeRecord<tolvan::Pairing>,
    &decodeRecord<tolvan::Pairing::State>,
    &decodeRecord<tolvan::DeviceRename>,
    &decodeRecord<tolvan::NewPairing>,
    &decodeRecord<tolvan::PairGranted>,
    &decodeRecord<tolvan::PairRedeem>,
    &decodeRecord<tolvan::PairingOffer>,
    &decodeRecord<tolvan::DiskCleaned>,
    &decodeRecord<tolvan::FileContent>,
    &decodeRecord<tolvan::FileDraft>,
    &decodeRecord<tolvan::FileEntry>,
    &decodeRecord<tolvan::FileHit>,
    &decodeRecord<tolvan::FileRoot>,
    &decodeRecord<tolvan::IndexUsage>,
    &decodeRecord<tolvan::MemoryFreed>,
    &decodeRecord<tolvan::SearchScope>,
    &decodeRecord<tolvan::SearchScopeInfo>,
    &decodeRecord<tolvan::SearchScopeInfo::FolderCount>,
    &decodeRecord<tolvan::SearchScopeInfo::SkippedFolder>,
    &decodeRecord<tolvan::SearchSkip>,
    &decodeRecord<tolvan::SearchSkipKind>,
    &decodeRecord<tolvan::GrammarMemory>,
    &decodeRecord<tolvan::PackStorage>,
    &decodeRecord<tolvan::StorageReport>,
    &decodeRecord<tolvan::StorageRules>,
    &decodeRecord<tolvan::TextQuery>,
    &decodeRecord<tolvan::TextSearchRequest>,
    &decodeRecord<tolvan::TextFileHits>,
    &decodeRecord<tolvan::TextLineHit>,
    &decodeRecord<tolvan::TextMark>,
    &decodeRecord<tolvan::TextSearchResult>,
    &decodeRecord<tolvan::WriteFileRequest>,
    &decodeRecord<tolvan::WriteFileResult>,
    &decodeRecord<tolvan::GitBlame>,
    &decodeRecord<tolvan::GitBlameRun>,
    &decodeRecord<tolvan::GitChanges>,
    &decodeRecord<tolvan::GitCommit>,
    &decodeRecord<tolvan::GitCommitDetail>,
    &decodeRecord<tolvan::GitConfigEntry>,
    &decodeRecord<tolvan::GitConflict>,
    &decodeRecord<tolvan::GitConflictSide>,
    &decodeRecord<tolvan::GitDiffLine>,
    &decodeRecord<tolvan::GitDiffLine::Kind>,
    &decodeRecord<tolvan::GitDiffPart>,
    &decodeRecord<tolvan::GitDiffSummary>,
    &decodeRecord<tolvan::GitEnvironment>,
    &decodeRecord<tolvan::GitFileChange>,
    &decodeRecord<tolvan::GitFileChange::Status>,
    &decodeRecord<tolvan::GitFileContent>,
    &decodeRecord<tolvan::GitFileDiff>,
    &decodeRecord<tolvan::GitHunk>,
    &decodeRecord<tolvan::GitHunkRange>,
    &decodeRecord<tolvan::GitIgnoredFile>,
    &decodeRecord<tolvan::GitIgnoredFiles>,
    &decodeRecord<tolvan::GitLastMessage>,
    &decodeRecord<tolvan::GitLocalDrivers>,
    &decodeRecord<tolvan::GitLogResponse>,
    &decodeRecord<tolvan::GitOperation>,
    &decodeRecord<tolvan::GitPick>,
    &decodeRecord<tolvan::GitRef>,
    &decodeRecord<tolvan::GitRef::Kind>,
    &decodeRecord<tolvan::GitRemoteInfo>,
    &decodeRecord<tolvan::GitRepo>,
    &decodeRecord<tolvan::GitStash>,
    &decodeRecord<tolvan::GitStatus>,
    &decodeRecord<tolvan::GitStatusEntry>,
    &decodeRecord<tolvan::GitWorktree>,
    &decodeRecord<tolvan::RemoteGitWrite>,
    &decodeRecord<tolvan::RemoteGitWrite::Outcome>,
    &decodeRecord<tolvan::GitActionResult>,
    &decodeRecord<tolvan::GitCommitRequest>,
    &decodeRecord<tolvan::GitCopyIgnoredRequest>,
    &decodeRecord<tolvan::GitCopyIgnoredResult>,
    &decodeRecord<tolvan::GitCopyIgnoredResult::Skipped>,
    &decodeRecord<tolvan::GitDeleteBranchRequest>,
    &decodeRecord<tolvan::GitDirtySwitch>,
    &decodeRecord<tolvan::GitFetchRequest>,
    &decodeRecord<tolvan::GitNewBranchRequest>,
    &decodeRecord<tolvan::GitNewStashRequest>,
    &decodeRecord<tolvan::GitNewWorktreeRequest>,
    &decodeRecord<tolvan::GitOperationAction>,
    &decodeRecord<tolvan::GitOperationRequest>,
    &decodeRecord<tolvan::GitPickRequest>,
    &decodeRecord<tolvan::GitPullMode>,
    &decodeRecord<tolvan::GitPullRequest>,
    &decodeRecord<tolvan::GitPushRequest>,
    &decodeRecord<tolvan::GitRemoveWorktreeRequest>,
    &decodeRecord<tolvan::GitResolveRequest>,
    &decodeRecord<tolvan::GitStageCommand>,
    &decodeRecord<tolvan::GitStageRequest>,
    &decodeRecord<tolvan::GitStashAction>,
    &decodeRecord<tolvan::GitStashRequest>,
    &decodeRecord<tolvan::GitSwitchRequest>,
    &decodeRecord<tolvan::GitTrustRequest>,
    &decodeRecord<tolvan::GitUpdateBranchRequest>,
    &decodeRecord<tolvan::Timestamp>,
    &decodeRecord<tolvan::Uuid>,
    &decodeRecord<tolvan::BrowsePage>,
    &decodeRecord<tolvan::BrowsePosition>,
    &decodeRecord<tolvan::BrowseRequest>,
    &decodeRecord<tolvan::CellRef>,
    &decodeRecord<tolvan::CellValue>,
    &decodeRecord<tolvan::ExportFormat>,
    &decodeRecord<tolvan::ExportRequest>,
    &decodeRecord<tolvan::ExportStats>,
    &decodeRecord<tolvan::Filter>,
    &decodeRecord<tolvan::Filter::Op>,
    &decodeRecord<tolvan::QueryRequest>,
    &decodeRecord<tolvan::QueryResult>,
    &decodeRecord<tolvan::QueryResult::Column>,
    &decodeRecord<tolvan::QueryResult::ForeignKey>,
    &decodeRecord<tolvan::QueryStats>,
    &decodeRecord<tolvan::ResultPage>,
    &decodeRecord<tolvan::ResultState>,
    &decodeRecord<tolvan::RowCount>,
    &decodeRecord<tolvan::SortKey>,
    &decodeRecord<tolvan::TailPage>,
    &decodeRecord<tolvan::WritePreview>,
    &decodeRecord<tolvan::WriteRequest>,
    &decodeRecord<tolvan::WriteResult>,
    &decodeRecord<tolvan::WriteRun>,
    &decodeRecord<tolvan::WriteStatement>,
    &decodeRecord<tolvan::ShellApprovals>,
    &decodeRecord<tolvan::ShellEdit>,
    &decodeRecord<tolvan::ShellLine>,
    &decodeRecord<tolvan::ShellOutput>,
    &decodeRecord<tolvan::ShellPoll>,
    &decodeRecord<tolvan::ShellRecent>,
    &decodeRecord<tolvan::ShellRecentEntry>,
    &decodeRecord<tolvan::ShellRun>,
    &decodeRecord<tolvan::ShellRunRequest>,
    &decodeRecord<tolvan::ShellState>,
    &decodeRecord<tolvan::ShellStatus>,
    &decodeRecord<tolvan::InstallPacksRequest>,
    &decodeRecord<tolvan::LanguagePackInfo>,
    &decodeRecord<tolvan::SourceSymbol>,
    &decodeRecord<tolvan::SymbolAccess>,
    &decodeRecord<tolvan::SymbolContext>,
    &decodeRecord<tolvan::SymbolDefinitionsRequest>,
    &decodeRecord<tolvan::SymbolHit>,
    &decodeRecord<tolvan::SymbolKind>,
    &decodeRecord<tolvan::SymbolPhase>,
    &decodeRecord<tolvan::SymbolStatus>,
    &decodeRecord<tolvan::AgentNotifyRequest>,
    &decodeRecord<tolvan::AgentNotifyResult>,
    &decodeRecord<tolvan::AgentQuery>,
    &decodeRecord<tolvan::AgentSignal>,
    &decodeRecord<tolvan::AgentSignal::State>,
    &decodeRecord<tolvan::Card>,
    &decodeRecord<tolvan::Provenance>,
    &decodeRecord<tolvan::CardBody>,
    &decodeRecord<tolvan::Investigation>,
    &decodeRecord<tolvan::InvestigationSummary>,
    &decodeRecord<tolvan::NewInvestigation>,
    &decodeRecord<tolvan::KeyChord>,
    &decodeRecord<tolvan::KeyModifiers>,
    &decodeRecord<tolvan::KeyScope>,
    &decodeRecord<tolvan::Keymap>,
    &decodeRecord<tolvan::KeymapPreset>,
    &decodeRecord<tolvan::Project>,
    &decodeRecord<tolvan::RecentItem>,
    &decodeRecord<tolvan::RecentItem::Kind>,
    &decodeRecord<tolvan::WorkspaceLayout>,
    &decodeRecord<tolvan::WorkspaceLayout::Mode>,
    &decodeRecord<tolvan::WorktreeDB>,
};

}  // namespace

// Called by libFuzzer once per input, many times in one process. The bytes belong to the fuzzer
// and are valid only during the call, which is enough because the parsed JSON value holds its own
// copies.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Must come first: without a byte there is no selector to read, and size - 1 below would wrap
    // around to a huge length.
    if (size == 0) return 0;
    // The remainder keeps the index inside the table for any byte. With 210 entries, byte 123, an
    // opening brace, gives index 123, GitNewStashRequest, while byte 255 gives 45, Pairing. Bytes
    // 210 to 255 wrap to the first 46 entries, so those are each reached by two byte values and
    // the others by one.
    const Decoder decode = kRecordDecoders[data[0] % std::size(kRecordDecoders)];
    // Skips the selector byte, so an input of 3 bytes leaves 2 bytes of text. The view carries its
    // length, as the fuzzer's buffer has no closing zero. An input of one byte gives an empty
    // text, which is not JSON and is dropped below.
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The null pointer means no parser callback, and false turns parse exceptions off: malformed
    // text comes back as a discarded value. Most random inputs are malformed, and with exceptions
    // on the first of them would leave the harness uncaught and be reported as a crash. The whole
    // text must be one JSON value, so an object followed by stray letters is refused too.
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    // Discarded is not the same as null. The text null is valid JSON and goes on to the decoder,
    // which has to refuse or accept it like other values of an unexpected kind.
    if (value.is_discarded()) return 0;
    // Each instance of decodeRecord has the same signature, so this one call serves all record
    // types. It returns both for a refused value and for one that made the round trip.
    decode(value);
    // Zero tells libFuzzer that the input may join its corpus. The early returns above give zero
    // as well, so malformed text that reaches new parser code can be kept and built on.
    return 0;
}
