# Fails when a handle (Ref<T>) or template field of the game logic is declared without its
# name, or with another field's: a missing reference is reported by that name.
#     Ref<Text> killsText{"killsText"};
#     static inline Ref<PlayerManager> instance{"PlayerManager::instance"};
set(bad "")
set(count 0)
set(ident "[A-Za-z_][A-Za-z0-9_]*")
set(named "${ident}(\\{\"[A-Za-z0-9_:]*\"\\})?")
foreach(dir base levels zombies weapons player menus online)
  file(GLOB_RECURSE files ${ROOT}/${dir}/*.h)
  foreach(f ${files})
    file(READ ${f} text)
    # Semicolons separate CMake list items: end declarations with a backtick instead.
    string(REPLACE ";" "`" text "${text}")
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    string(REGEX MATCHALL
           "[^A-Za-z0-9_:<](Ref<${ident}>|Template)[ \t\n]+(${named}[ \t\n]*,[ \t\n]*)*${named}[ \t\n]*`"
           decls "${text}")
    foreach(d ${decls})
      string(REGEX REPLACE "^.(Ref<${ident}>|Template)" "" list "${d}")
      string(REGEX MATCHALL "${named}" items "${list}")
      foreach(item ${items})
        math(EXPR count "${count} + 1")
        if(NOT item MATCHES "^(${ident})\\{\"(([A-Za-z0-9_]+::)*)(${ident})\"\\}$"
           OR NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_4)
          list(APPEND bad "${f}: ${item}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "fields without their own name (write it as name{\"name\"}):\n${bad}")
endif()
if(count LESS 100)
  message(FATAL_ERROR "only ${count} named fields found: the search no longer sees the declarations")
endif()
message(STATUS "${count} handle and template fields carry their names")
