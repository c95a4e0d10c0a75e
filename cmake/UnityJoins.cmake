# Folders compiled as one unit with others of their target. Every unit pays
# for what all of them share (the precompiled header, the standard library's,
# JSON's, GoogleTest's and Qt's templates instantiated and emitted again):
# joined, they pay it once. Four test folders joined compiled in 41% less time
# than alone, so joins aim at units of about 5,000 lines; more units than that
# buy nothing on a two-processor machine. The joins are written out rather
# than computed, so a unit's members change only when this file does. Names at
# file scope must be unique within a join, as within a folder. "name/*" stands
# for a folder and every folder under it. The folders under a folder named in
# TOLVAN_UNITY_CHUNKS_<target> ("folder:count") that no join names are joined
# that many at a time in name order, so a new language's folder needs no line.
# No unit may take more than 1.5 GB of g++'s memory, so that the build's job
# pool (CMakeLists.txt) holds: a join that grew past it is split, the files of
# a folder that grew past it are compiled as several units, in name order, by
# TOLVAN_UNITY_SPLIT_<target> ("folder:count", "." for the target's own
# folder), and a file that takes most of that alone is compiled alone (in a
# release build the HTTP server's file takes 1.44 GB, its folder joined 1.58
# GB). docs/contributing.md has the figures of the largest units.
set(TOLVAN_UNITY_ALONE
    TolvanDaemon/http/HttpServer.cpp)
# The desktop program's end-to-end tests took 1.6 GB as one unit.
set(TOLVAN_UNITY_SPLIT_TolvanboxTests ".:2")
set(TOLVAN_UNITY_JOIN_TolvanCore
    "text+highlight+workspace"
    "sql+symbols+tasks+git/*+gitactions+gitdiff"
    "compose+db+db/schema+db/bundles+db/library+browse+export+query+shell+write"
    "client/*+base+gitparsers+io+json"
    "devices+files")
set(TOLVAN_UNITY_JOIN_TolvanCoreTests
    "text+sql+symbols+tasks"
    "highlight+base"
    "workspace+client/*+files"
    "gitparsers+git/*+gitactions+gitdiff+io"
    "compose+shell+json+browse+export+query+write"
    "db+db/schema+db/bundles+db/library")
set(TOLVAN_UNITY_JOIN_TolvanDaemon
    "git/*"
    "drivers+symbols"
    "database/*+box+base+util"
    "packs+process+shell+cli+client/*+compose"
    "routes+devices+fs+server+workspace")
set(TOLVAN_UNITY_JOIN_TolvanDaemonTests
    "git/*+client"
    "database/*+workspace+util"
    "routes+http"
    "drivers+symbols"
    "server+box+base+files"
    "cli+compose+devices+fs+packs+process+shell+support")
set(TOLVAN_UNITY_JOIN_TolvanSymbols
    "lang+lang/walks+lang/templates+packs"
    "lang/typescript"
    "lang/cpp"
    "facts+grammar+index+resolve+scan+syntax")
set(TOLVAN_UNITY_CHUNKS_TolvanSymbols "lang:3")
set(TOLVAN_UNITY_JOIN_TolvanSymbolsTests
    "facts+grammar+index"
    "lang/templates+packs"
    "lang/typescript"
    "lang/cpp"
    "resolve+scan+syntax")
set(TOLVAN_UNITY_CHUNKS_TolvanSymbolsTests "lang:3")
set(TOLVAN_UNITY_JOIN_TolvanUI
    "grid+query+table"
    "diff+patch+merge+changes"
    "shell+window+banners+shellcard+settings/*+server+tool+runtime/*"
    "workspace+deck+editor"
    "sidebar+git+repos+log"
    "design/*+theme+readers+definitions+devices+about+smoke"
    "connections+languages+find+palette+files+keys+desktop")
set(TOLVAN_UNITY_JOIN_TolvanUIModels
    "app+sync+projects+banners+preferences+recent+scope+about+cards+smoke+workspace"
    "repos+git/*"
    "query+table+grid"
    "diff+patch+changes+log+merge+history+keys"
    "sidebar+files+find+definitions+palette"
    "connections+window+runtime/*+settings/*"
    "shell+shellcard+compose+languages+editor+readers+devices+server+deck+tool")
set(TOLVAN_UNITY_JOIN_TolvanUIModelsTests
    "app+projects+recent+scope+cards"
    "about+smoke+sync+workspace"
    "query+table+grid"
    "git/*+repos"
    "diff+changes+patch+merge+log+history+keys"
    "sidebar+files+find+definitions+palette"
    "connections+window+runtime/*+settings/*"
    "shell+shellcard+compose+languages+editor+readers+devices+server+deck+tool")
set(TOLVAN_UNITY_JOIN_TolvanUIViewsTests
    "shell+window+shellcard+settings/*+server+tool+languages+theme+about"
    "diff+patch+merge+changes"
    "log+git+repos"
    "grid+query+table+connections"
    "workspace+deck+editor+files"
    "sidebar+readers+devices+design/*+definitions+palette+find+keys+desktop")
