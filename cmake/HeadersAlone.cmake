# The target HeadersAlone: every header of the product compiled on its own,
# each as the only line of a unit of its own, with the include paths and
# definitions of the module it belongs to. A header that leans on what its
# includer happened to include before it fails here, not in the next file
# that includes it first. Not part of the default build; scripts/test builds
# it after everything else.
#
# Parsing Qt's headers again for each of some 1,400 units would cost more
# than the whole build, so each unit gets a precompiled header: the largest
# of a few ("tiers") that the header's own include closure already pulls in.
# A tier is used only where the header, alone, would include that system
# header anyway (directly or through the project headers it includes), so the
# precompiled header only moves an include the header makes to the top: a
# missing include still fails. A Qt class header counts as including
# <QWidget> (or <QObject>) when its class derives from it, since deriving
# needs the base's definition. The tiers are worked out when CMake runs: a
# fresh build (as CI makes) always judges a header by its includes as they
# stand.

set(_tolvan_widget_headers
    QWidget QAbstractButton QAbstractItemView QAbstractScrollArea QAbstractSpinBox QCheckBox QComboBox
    QDialog QDialogButtonBox QFileDialog QFrame QGroupBox QHeaderView QLabel QLineEdit QListView QListWidget
    QMainWindow QMenu QMenuBar QMessageBox QPlainTextEdit QProgressBar QPushButton QRadioButton QRubberBand
    QScrollArea QScrollBar QSizeGrip QSlider QSpinBox QSplitter QStackedWidget QStatusBar QTabBar QTabWidget
    QTableView QTableWidget QTextBrowser QTextEdit QToolBar QToolButton QTreeView QTreeWidget QSvgWidget
    QWebEngineView QDockWidget QDoubleSpinBox QKeySequenceEdit QInputDialog QColorDialog QFontDialog
    # A delegate is no widget, but its header includes <QWidget>.
    QStyledItemDelegate)
set(_tolvan_object_headers
    QObject QAbstractItemModel QAbstractListModel QAbstractTableModel QAbstractProxyModel
    QSortFilterProxyModel QStandardItemModel QIdentityProxyModel QItemSelectionModel QTimer QThread
    QCoreApplication QGuiApplication QApplication QAction QActionGroup QShortcut QFileSystemWatcher
    QSocketNotifier QProcess QIODevice QFile QFileDevice QBuffer QLocalSocket QLocalServer QTcpSocket
    QTcpServer QAbstractSocket QSettings QClipboard QWindow QScreen QStyle QCommonStyle QProxyStyle
    QSyntaxHighlighter QTextDocument QPropertyAnimation QVariantAnimation QAbstractAnimation QEventLoop
    QDrag QMimeData QValidator QCompleter QButtonGroup QAbstractItemDelegate
    QFutureWatcher QSvgRenderer QWebEnginePage QWebEngineProfile QDBusAbstractInterface QDBusInterface
    QDBusServiceWatcher QSystemTrayIcon QSessionManager QTranslator QPluginLoader QLibrary
    ${_tolvan_widget_headers}
    # Headers of classes that derive from nothing of Qt's but whose header,
    # in Qt 6.4 (and QCoro's), includes <QObject> itself: with g++ -H, a unit
    # of the header alone lists qobject.h.
    QCoroTask QVariant QLocale QRawFont QDateTime QDBusVariant QDBusConnection QDir QFileInfo
    QRegularExpression QJsonObject QJsonValue QJsonArray QJsonDocument QTextCursor QTextCharFormat
    QModelIndex QTextLayout QKeyEvent QMouseEvent QPaintEvent)
# Qt headers that include <QString> themselves (g++ -H lists qstring.h),
# the value classes of QtCore and QtGui this code includes.
set(_tolvan_string_headers
    QString QPointer QStringList QColor QRectF QRect QFont QUrl QIcon QUuid QHash QStaticText QSizeF QSize QPixmap
    QPalette QList QFontMetricsF QPolygonF QPainter QKeySequence QImage QCache
    ${_tolvan_object_headers})

# Tiers, largest first: a name, the precompiled headers, and the groups the
# header's closure must reach one header of each of ("|" joins a group). Qt's
# base headers, QCoro's task and JSON's forward header (which brings <map>
# and <memory>) are what a unit would otherwise parse longest; of the
# standard headers the services' units reach most, <filesystem>, <chrono>
# and <mutex> cost most.
string(REPLACE ";" "|" _tolvan_any_widget "${_tolvan_widget_headers}")
string(REPLACE ";" "|" _tolvan_any_object "${_tolvan_object_headers}")
string(REPLACE ";" "|" _tolvan_any_string "${_tolvan_string_headers}")
set(_tolvan_json nlohmann/json_fwd.hpp)
set(_tolvan_tiers widgets_coro widgets_json widgets objects_coro objects_json coro objects strings_coro strings_json
    strings json_threads json_mutex json_files json_std4 json_func json std_files std4 std3 std2 string)
set(_tolvan_tier_widgets_coro_pch <QWidget> <QCoroTask> <${_tolvan_json}>)
set(_tolvan_tier_widgets_coro_needs "${_tolvan_any_widget}" QCoroTask ${_tolvan_json})
set(_tolvan_tier_widgets_json_pch <QWidget> <${_tolvan_json}>)
set(_tolvan_tier_widgets_json_needs "${_tolvan_any_widget}" ${_tolvan_json})
set(_tolvan_tier_widgets_pch <QWidget>)
set(_tolvan_tier_widgets_needs "${_tolvan_any_widget}")
set(_tolvan_tier_objects_coro_pch <QObject> <QCoroTask> <${_tolvan_json}>)
set(_tolvan_tier_objects_coro_needs "${_tolvan_any_object}" QCoroTask ${_tolvan_json})
set(_tolvan_tier_objects_json_pch <QObject> <${_tolvan_json}>)
set(_tolvan_tier_objects_json_needs "${_tolvan_any_object}" ${_tolvan_json})
set(_tolvan_tier_coro_pch <QObject> <QCoroTask>)
set(_tolvan_tier_coro_needs "${_tolvan_any_object}" QCoroTask)
set(_tolvan_tier_objects_pch <QObject>)
set(_tolvan_tier_objects_needs "${_tolvan_any_object}")
set(_tolvan_tier_strings_coro_pch <QString> <QCoroTask> <${_tolvan_json}>)
set(_tolvan_tier_strings_coro_needs "${_tolvan_any_string}" QCoroTask ${_tolvan_json})
set(_tolvan_tier_strings_json_pch <QString> <${_tolvan_json}>)
set(_tolvan_tier_strings_json_needs "${_tolvan_any_string}" ${_tolvan_json})
set(_tolvan_tier_strings_pch <QString>)
set(_tolvan_tier_strings_needs "${_tolvan_any_string}")
set(_tolvan_tier_json_threads_pch <${_tolvan_json}> <string> <optional> <vector> <functional> <mutex> <filesystem>
    <chrono>)
set(_tolvan_tier_json_threads_needs ${_tolvan_json} string optional vector functional mutex filesystem chrono)
set(_tolvan_tier_json_mutex_pch <${_tolvan_json}> <string> <optional> <vector> <functional> <mutex>)
set(_tolvan_tier_json_mutex_needs ${_tolvan_json} string optional vector functional mutex)
set(_tolvan_tier_json_files_pch <${_tolvan_json}> <string> <optional> <vector> <functional> <filesystem>)
set(_tolvan_tier_json_files_needs ${_tolvan_json} string optional vector functional filesystem)
set(_tolvan_tier_std_files_pch <string> <filesystem>)
set(_tolvan_tier_std_files_needs string filesystem)
set(_tolvan_tier_json_std4_pch <${_tolvan_json}> <string> <optional> <vector> <functional>)
set(_tolvan_tier_json_std4_needs ${_tolvan_json} string optional vector functional)
set(_tolvan_tier_json_func_pch <${_tolvan_json}> <functional>)
set(_tolvan_tier_json_func_needs ${_tolvan_json} functional)
set(_tolvan_tier_json_pch <${_tolvan_json}>)
set(_tolvan_tier_json_needs ${_tolvan_json})
set(_tolvan_tier_std4_pch <string> <optional> <vector> <functional>)
set(_tolvan_tier_std4_needs string optional vector functional)
set(_tolvan_tier_std3_pch <string> <optional> <vector>)
set(_tolvan_tier_std3_needs string optional vector)
set(_tolvan_tier_std2_pch <string> <optional>)
set(_tolvan_tier_std2_needs string optional)
set(_tolvan_tier_string_pch <string>)
set(_tolvan_tier_string_needs string)
# Building a precompiled header costs about as much as parsing it a few
# times, and one of Qt's some ten times what a unit saves over the tier after
# it: a module's tier with fewer headers than this hands them on to the next
# tier they reach.
set(_tolvan_tier_min_headers 5)
set(_tolvan_qt_tier_min_headers 12)

# The headers that reach any header of `names` (system header names) in
# their include closure, by walking the includes backwards a wave at a
# time; a header is taken the first time a wave meets it.
function(_tolvan_headers_reaching out names)
  set(_reached)
  set(_wave)
  foreach(_name ${names})
    list(APPEND _wave ${_tolvan_sys_includers_${_name}})
  endforeach()
  while(_wave)
    set(_next)
    foreach(_header IN LISTS _wave)
      if(NOT DEFINED _seen_${_header})
        set(_seen_${_header} 1)
        list(APPEND _reached ${_header})
        list(APPEND _next ${_tolvan_includers_${_header}})
      endif()
    endforeach()
    set(_wave ${_next})
  endwhile()
  set(${out} ${_reached} PARENT_SCOPE)
endfunction()

# `modules`: pairs of a source folder (relative to the project) and the
# target whose flags its headers are compiled with.
function(tolvan_headers_alone)
  set(_folders)
  set(_headers)
  set(_args ${ARGN})
  while(_args)
    list(POP_FRONT _args _folder _target)
    if(NOT TARGET ${_target})
      continue()
    endif()
    list(APPEND _folders ${_folder})
    set(_target_of_${_folder} ${_target})
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/${_folder}/*.h)
    list(APPEND _headers ${_found})
  endwhile()

  # Each header's includes: the project's (as written, from the root) and
  # the system's (the name inside the brackets).
  foreach(_header ${_headers})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${_header} _lines REGEX "^[ \t]*#[ \t]*include")
    foreach(_line ${_lines})
      if(_line MATCHES "include[ \t]*\"([^\"]+)\"")
        list(APPEND _tolvan_includers_${CMAKE_MATCH_1} ${_header})
      elseif(_line MATCHES "include[ \t]*<([^>]+)>")
        list(APPEND _tolvan_sys_includers_${CMAKE_MATCH_1} ${_header})
      endif()
    endforeach()
  endforeach()

  # The tiers whose every group each header reaches, largest first.
  foreach(_tier ${_tolvan_tiers})
    set(_eligible ${_headers})
    foreach(_group ${_tolvan_tier_${_tier}_needs})
      # Most groups recur in several tiers: each is walked once.
      string(MAKE_C_IDENTIFIER "${_group}" _group_key)
      if(NOT DEFINED _reach_of_${_group_key})
        string(REPLACE "|" ";" _names "${_group}")
        _tolvan_headers_reaching(_reach_of_${_group_key} "${_names}")
      endif()
      set(_reach ${_reach_of_${_group_key}})
      foreach(_header ${_reach})
        set(_in_${_header} 1)
      endforeach()
      set(_kept)
      foreach(_header ${_eligible})
        if(DEFINED _in_${_header})
          list(APPEND _kept ${_header})
        endif()
      endforeach()
      foreach(_header ${_reach})
        unset(_in_${_header})
      endforeach()
      set(_eligible ${_kept})
    endforeach()
    foreach(_header ${_eligible})
      list(APPEND _tiers_of_${_header} ${_tier})
    endforeach()
  endforeach()

  # Each header's module folder: the longest folder it lies in.
  foreach(_header ${_headers})
    set(_folder)
    foreach(_candidate ${_folders})
      string(LENGTH "${_candidate}/" _length)
      string(SUBSTRING "${_header}" 0 ${_length} _start)
      if(_start STREQUAL "${_candidate}/")
        string(LENGTH "${_folder}" _known)
        string(LENGTH "${_candidate}" _this)
        if(_this GREATER _known)
          set(_folder ${_candidate})
        endif()
      endif()
    endforeach()
    set(_folder_of_${_header} ${_folder})
    list(APPEND _headers_in_${_folder} ${_header})
  endforeach()

  # The tier of each header: the first it reaches whose module's share is
  # not too small, taken in order, so what a small share hands on counts for
  # the tiers after it.
  foreach(_tier ${_tolvan_tiers})
    foreach(_folder ${_folders})
      set(_share)
      foreach(_header ${_headers_in_${_folder}})
        if(_tiers_of_${_header} AND NOT DEFINED _tier_of_${_header})
          list(GET _tiers_of_${_header} 0 _first)
          if(_first STREQUAL _tier)
            list(APPEND _share ${_header})
          endif()
        endif()
      endforeach()
      list(LENGTH _share _count)
      set(_least ${_tolvan_tier_min_headers})
      if(_tier MATCHES "^(widgets|objects|strings)")
        set(_least ${_tolvan_qt_tier_min_headers})
      endif()
      foreach(_header ${_share})
        if(_count LESS _least)
          list(POP_FRONT _tiers_of_${_header})
        else()
          set(_tier_of_${_header} ${_tier})
        endif()
      endforeach()
    endforeach()
  endforeach()

  # One object library per module and tier, with the module's flags.
  set(_libraries)
  foreach(_header ${_headers})
    set(_folder ${_folder_of_${_header}})
    set(_tier none)
    if(DEFINED _tier_of_${_header})
      set(_tier ${_tier_of_${_header}})
    endif()
    string(MAKE_C_IDENTIFIER "${_folder}_${_tier}" _key)
    set(_unit ${CMAKE_BINARY_DIR}/headers-alone/${_header}.cpp)
    file(CONFIGURE OUTPUT ${_unit} CONTENT "#include \"${_header}\"\n")
    if(NOT DEFINED _units_${_key})
      list(APPEND _libraries ${_key})
      set(_target_of_${_key} ${_target_of_${_folder}})
      set(_tier_of_${_key} ${_tier})
    endif()
    list(APPEND _units_${_key} ${_unit})
  endforeach()

  add_custom_target(HeadersAlone)
  foreach(_key ${_libraries})
    set(_library HeadersAlone_${_key})
    set(_module ${_target_of_${_key}})
    add_library(${_library} OBJECT EXCLUDE_FROM_ALL ${_units_${_key}})
    # The front end only (cmake/compile-syntax-only), and no ccache: it would
    # hash the precompiled header (up to 130 MB) for every unit, which costs
    # more than compiling it.
    set_target_properties(${_library} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF
                          CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/compile-syntax-only)
    # The module's own flags, and the usage of all it links, privately too.
    target_link_libraries(${_library} PRIVATE ${_module} $<TARGET_PROPERTY:${_module},LINK_LIBRARIES>)
    target_include_directories(${_library} PRIVATE $<TARGET_PROPERTY:${_module},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${_library} PRIVATE $<TARGET_PROPERTY:${_module},COMPILE_DEFINITIONS>)
    # No debug information: these units make no code.
    target_compile_options(${_library} PRIVATE $<TARGET_PROPERTY:${_module},COMPILE_OPTIONS> -g0)
    if(NOT _tier_of_${_key} STREQUAL "none")
      target_precompile_headers(${_library} PRIVATE ${_tolvan_tier_${_tier_of_${_key}}_pch})
    endif()
    # Generated headers (moc's, the build number) exist once the module is built.
    add_dependencies(${_library} ${_module})
    add_dependencies(HeadersAlone ${_library})
  endforeach()
  list(LENGTH _headers _count)
  message(STATUS "HeadersAlone: ${_count} headers")
endfunction()
