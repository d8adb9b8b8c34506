// ruvo --people: the list of people (名簿) on the command line.
//
//   ruvo --people export FILE [--encoding utf-8|cp932]
//   ruvo --people import FILE [--skip-bad]
//   ruvo --people backup FILE
#pragma once

namespace ruvo::cli {

// True when the first argument is --people.
bool wantsPeopleCommand(int argc, char* argv[]);

// Runs it without a GUI platform plugin; returns the exit status: 0 done, 1 some rows of an
// import were bad (nothing imported, or with --skip-bad only the good ones), 2 unusable arguments
// or a file or list that could not be used.
int runPeopleCommand(int argc, char* argv[]);

} // namespace ruvo::cli
