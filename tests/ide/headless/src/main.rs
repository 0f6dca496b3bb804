//! raheadless: a headless rust-analyzer (ra_ap_* 0.0.349) that loads one cargo workspace, with
//! proc macros expanded by an explicit rust-analyzer-proc-macro-srv, and judges its files.
//!
//!   raheadless SRV WORKSPACE_DIR SYSROOT_SRC [DYLIB [RUSTC_EXPANDED]]
//!
//! Prints one line per case, `PASS <case>` or `FAIL <case>: <what was seen>`, and `INFO` lines
//! with the facts behind them (diagnostics, expansions). Files: every .rs file of the workspace's
//! own crates (not under target/), in path order. A file is
//!   - a control file if it holds `/*?control*/`: code without any macro. Every E0282 in it must
//!     sit on a method call; the methods it names (`HashMap::get`) make up the known artefact of
//!     the rebuilt std sources, and an E0282 on a call of one of them is ignored everywhere.
//!   - half-typed if it holds `/*?typing*/`: each `#[corvane]` item with an `/*?error*/` marker
//!     sits in a module of its own, and that module must show as many diagnostics (of the same
//!     codes) as the module of the same name in the native twin, the file holding `/*?typing_native*/` (the same code
//!     without the attribute), one of them at the marker (from it to the end of the next token).
//!     With `/*?placeholder*/` in the module (rust-analyzer hands the macro a placeholder for the
//!     typed member's body), only the twin's syntax errors count. Markers are judged in both
//!     files as everywhere.
//!   - else clean (rustc compiles it cleanly): one case per `#[corvane]` item, "no diagnostic in
//!     it", and one for the rest of the file (when the file has such items or any diagnostic).
//! Markers, in comments right before the code they are about:
//!   /*?type=T*/      the expression starting here has type T, as seen through the expansion
//!   /*?complete=a,b*/ completions here include a and b (labels up to their `(`)
//!   /*?def=L*/       go-to-definition on the identifier here leads to the label /*@L*/ only
//!   /*?hover=T*/     hovering the identifier here shows one result, and it holds T
//!   /*@L*/           a label: the token right after it
//! DYLIB: a proc-macro dylib to load into the same server; a case that it exports `corvane`.
//! RUSTC_EXPANDED: rustc's `-Zunpretty=expanded` text of the crate `cases`; then every `#[corvane]`
//! item of cases/ (also those a `macro_rules!` call writes) must expand, in the server, to the
//! tokens of an item of that text (spacing aside; see `normalised_tokens`).
use std::{collections::BTreeSet, env, path::Path};

use hir::{AsAssocItem, DisplayTarget, HirDisplay, Semantics};
use ide::{
    AnalysisHost, AssistResolveStrategy, CallableSnippets, CompletionConfig,
    CompletionFieldsToResolve, DiagnosticsConfig, FilePosition, LineCol,
};
use ide_db::{
    RootDatabase, SnippetCap,
    imports::insert_use::{ImportGranularity, InsertUseConfig},
    ra_fixture::RaFixtureConfig,
};
use load_cargo::{LoadCargoConfig, ProcMacroServerChoice, load_workspace_at};
use paths::{AbsPathBuf, Utf8PathBuf};
use project_model::{CargoConfig, RustLibSource};
use syntax::{AstNode, SyntaxKind, SyntaxNode, TextRange, TextSize, ast, ast::HasAttrs, ast::HasName};

struct Diag {
    code: String,
    range: TextRange,
    message: String,
    callee: Option<String>, // for a diagnostic on a method call: `Type::method`
}

#[derive(PartialEq)]
enum Kind {
    Control,
    Typing,
    TypingNative,
    Clean,
}

struct Cases {
    passed: usize,
    failed: usize,
}

impl Cases {
    fn report(&mut self, ok: bool, case: &str, seen: &str) {
        if ok {
            self.passed += 1;
            println!("PASS {case}");
        } else {
            self.failed += 1;
            println!("FAIL {case}: {seen}");
        }
    }
}

fn main() {
    let args: Vec<String> = env::args().collect();
    if args.len() < 4 {
        eprintln!("usage: raheadless SRV WORKSPACE_DIR SYSROOT_SRC [DYLIB]");
        std::process::exit(2);
    }
    let srv = AbsPathBuf::assert(Utf8PathBuf::from(&args[1]));
    let dir = std::fs::canonicalize(Path::new(&args[2])).expect("workspace dir");
    let cargo = CargoConfig {
        sysroot: Some(RustLibSource::Discover),
        sysroot_src: Some(AbsPathBuf::assert(Utf8PathBuf::from(&args[3]))),
        all_targets: true,
        set_test: true,
        ..Default::default()
    };
    let load = LoadCargoConfig {
        load_out_dirs_from_check: true,
        with_proc_macro_server: ProcMacroServerChoice::Explicit(srv),
        prefill_caches: false,
        num_worker_threads: 1,
        proc_macro_processes: 1,
    };
    let (db, vfs, pm) = match load_workspace_at(&dir, &cargo, &load, &|_| {}) {
        Ok(it) => it,
        Err(e) => {
            println!("FAIL rust-analyzer loads the workspace: {}", format!("{e:#}").replace('\n', " "));
            println!("COUNT 0 passed, 1 failed");
            std::process::exit(1);
        }
    };
    let mut cases = Cases { passed: 0, failed: 0 };
    match (&pm, args.get(4)) {
        (None, _) => cases.report(false, "proc-macro server starts", "it did not start"),
        (Some(pm), Some(dylib)) => {
            let path = AbsPathBuf::assert(Utf8PathBuf::from(dylib));
            let case = format!("the server loads {dylib} and finds the attribute `corvane`");
            match load_cargo::load_proc_macro(pm, &path, &[]) {
                Ok(macros) => {
                    let names: Vec<String> =
                        macros.iter().map(|m| format!("{} ({:?})", m.name.as_str(), m.kind)).collect();
                    let ok = macros.iter().any(|m| {
                        m.name.as_str() == "corvane" && format!("{:?}", m.kind) == "Attr"
                    });
                    cases.report(ok, &case, &format!("it exports {}", names.join(", ")));
                }
                Err(e) => cases.report(false, &case, &format!("{e:?}")),
            }
        }
        _ => {}
    }
    let host = AnalysisHost::with_database(db);
    let analysis = host.analysis();
    let mut diag_config = DiagnosticsConfig::test_sample();
    diag_config.disabled.insert("inactive-code".to_owned());
    let root = dir.to_str().unwrap().to_owned() + "/";
    let mut files: Vec<_> = vfs
        .iter()
        .filter_map(|(id, path)| {
            let p = path.as_path()?.to_string();
            let rel = p.strip_prefix(&root)?.to_owned();
            (rel.ends_with(".rs") && !rel.starts_with("target/")).then_some((rel, id))
        })
        .collect();
    files.sort();
    let db: &RootDatabase = &host.raw_database();
    let kind_of = |text: &str| {
        if text.contains("/*?control*/") {
            Kind::Control
        } else if text.contains("/*?typing*/") {
            Kind::Typing
        } else if text.contains("/*?typing_native*/") {
            Kind::TypingNative
        } else {
            Kind::Clean
        }
    };
    // Pass 1: every file's diagnostics; the control files' E0282 callees.
    let mut all = Vec::new();
    hir::attach_db(db, || {
        let sema = Semantics::new(db);
        for (_, file_id) in &files {
            let diags = analysis
                .full_diagnostics(&diag_config, AssistResolveStrategy::None, *file_id)
                .unwrap();
            let mut out = Vec::new();
            for d in diags {
                let callee = d.main_node.as_ref().and_then(|node| {
                    let root = sema.parse_or_expand(node.file_id);
                    let n = node.value.to_node(&root);
                    let call = n.ancestors().find_map(ast::MethodCallExpr::cast)?;
                    let f = sema.resolve_method_call(&call)?;
                    let owner = match f.as_assoc_item(db)?.container(db) {
                        hir::AssocItemContainer::Impl(i) => {
                            i.self_ty(db).as_adt().map(|a| a.name(db).as_str().to_owned())
                        }
                        hir::AssocItemContainer::Trait(t) => Some(t.name(db).as_str().to_owned()),
                    }?;
                    Some(format!("{owner}::{}", f.name(db).as_str()))
                });
                out.push(Diag {
                    code: d.code.as_str().to_owned(),
                    range: d.range.range,
                    message: d.message.replace('\n', " "),
                    callee,
                });
            }
            all.push(out);
        }
    });
    let mut artefact = BTreeSet::new();
    for (i, (name, file_id)) in files.iter().enumerate() {
        let text = analysis.file_text(*file_id).unwrap();
        if kind_of(&text) != Kind::Control {
            continue;
        }
        let mut other = Vec::new();
        for d in &all[i] {
            match (&d.code[..], &d.callee) {
                ("E0282", Some(c)) => {
                    artefact.insert(c.clone());
                }
                _ => other.push(format!("{} {}", d.code, d.message)),
            }
        }
        println!("INFO {name}: without the macro, E0282 on calls of {artefact:?}");
        cases.report(
            other.is_empty(),
            &format!("{name} (no macro): no diagnostic but E0282 on a method call"),
            &other.join("; "),
        );
    }
    // Pass 2: judge.
    hir::attach_db(db, || {
        let sema = Semantics::new(db);
        for (i, (name, file_id)) in files.iter().enumerate() {
            let file_id = *file_id;
            let text = analysis.file_text(file_id).unwrap();
            let index = analysis.file_line_index(file_id).unwrap();
            let lc = |o: TextSize| {
                let LineCol { line, col } = index.line_col(o);
                format!("{}:{}", line + 1, col + 1)
            };
            let line = |o: TextSize| index.line_col(o).line + 1;
            let kind = kind_of(&text);
            let source = sema.parse_guess_edition(file_id);
            let items: Vec<ast::Item> = source
                .syntax()
                .descendants()
                .filter_map(ast::Item::cast)
                .filter(|it| has_corvane_attr(it))
                .collect();
            for d in &all[i] {
                println!(
                    "INFO {name}:{} diagnostic {} {:?}: {}{}",
                    lc(d.range.start()),
                    d.code,
                    &text[d.range].chars().take(60).collect::<String>(),
                    d.message,
                    d.callee.as_ref().map(|c| format!(" (on {c})")).unwrap_or_default()
                );
            }
            if kind == Kind::Clean {
                for item in &items {
                    if let Some(exp) = sema.expand_attr_macro(item) {
                        let misplaced = misplaced_tokens(db, &analysis, file_id, &source, &exp.value);
                        let case = format!(
                            "{name}:{} {}: every token of the expansion is at the call site or at a token of the file",
                            line(item.syntax().text_range().start()),
                            summary(item)
                        );
                        cases.report(misplaced.is_empty(), &case, &misplaced.join(", "));
                    }
                }
            }
            for item in &items {
                match sema.expand_attr_macro(item) {
                    Some(exp) => println!(
                        "INFO {name}:{} expansion: {}",
                        line(item.syntax().text_range().start()),
                        squash(&spaced(&exp.value.value), 4000)
                    ),
                    None => println!(
                        "INFO {name}:{} expansion: none",
                        line(item.syntax().text_range().start())
                    ),
                }
            }
            let counted: Vec<&Diag> = all[i]
                .iter()
                .filter(|d| !(d.code == "E0282" && d.callee.as_ref().is_some_and(|c| artefact.contains(c))))
                .collect();
            let describe = |ds: &[&Diag]| {
                ds.iter()
                    .map(|d| {
                        let seen = text[d.range].chars().take(40).collect::<String>();
                        format!("{} at {} {seen:?}: {}", d.code, lc(d.range.start()), d.message)
                    })
                    .collect::<Vec<_>>()
                    .join("; ")
            };
            let mut outside: Vec<&Diag> = Vec::new();
            let mut inside: Vec<Vec<&Diag>> = vec![Vec::new(); items.len()];
            for d in counted.iter().copied() {
                // The innermost #[corvane] item holding the diagnostic's start.
                match items
                    .iter()
                    .enumerate()
                    .filter(|(_, it)| it.syntax().text_range().contains_inclusive(d.range.start()))
                    .min_by_key(|(_, it)| it.syntax().text_range().len())
                {
                    Some((k, _)) => inside[k].push(d),
                    None => outside.push(d),
                }
            }
            if kind == Kind::Clean {
                for (k, item) in items.iter().enumerate() {
                    let case = format!(
                        "{name}:{} {}: no diagnostic",
                        line(item.syntax().text_range().start()),
                        summary(item)
                    );
                    cases.report(inside[k].is_empty(), &case, &describe(&inside[k]));
                }
                if !items.is_empty() || !outside.is_empty() {
                    let case = format!("{name}: no diagnostic outside the #[corvane] items");
                    cases.report(outside.is_empty(), &case, &describe(&outside));
                }
            } else if kind == Kind::Typing {
                // Every diagnostic of the module holding the item counts, and there must be as
                // many as in the module of the same name in the native twin (the same half-typed
                // code without the attribute), one of them where the user types.
                let twin = files.iter().enumerate().find(|(_, (_, f))| {
                    kind_of(&analysis.file_text(*f).unwrap()) == Kind::TypingNative
                });
                for item in &items {
                    let range = item.syntax().text_range();
                    let module = item.syntax().ancestors().find_map(ast::Module::cast);
                    let module_name = module.as_ref().and_then(|m| m.name()).map(|n| n.text().to_string());
                    let module_range = module.map_or(range, |m| m.syntax().text_range());
                    let module_markers = markers(&text).into_iter().filter(|(s, _)| module_range.contains(TextSize::from(*s)));
                    let placeholder = module_markers.clone().any(|(_, m)| m == "placeholder");
                    let Some(at) = module_markers.clone().find(|(_, m)| m == "error").map(|(s, _)| TextSize::from(s)) else {
                        continue;
                    };
                    let after = at + TextSize::from(9);
                    let next_end = source
                        .syntax()
                        .token_at_offset(after)
                        .right_biased()
                        .and_then(|t| {
                            std::iter::successors(Some(t), |t| t.next_token()).find(|t| !t.kind().is_trivia())
                        })
                        .map_or(after, |t| t.text_range().end());
                    let near = |d: &Diag| d.range.start() >= at && d.range.start() <= next_end;
                    let ours: Vec<&Diag> = counted.iter().copied().filter(|d| module_range.contains_inclusive(d.range.start())).collect();
                    let native: Option<Vec<(String, String)>> = twin.and_then(|(j, (_, twin_file))| {
                        let twin_source = sema.parse_guess_edition(*twin_file);
                        let twin_text = analysis.file_text(*twin_file).unwrap();
                        let twin_range = twin_source
                            .syntax()
                            .descendants()
                            .filter_map(ast::Module::cast)
                            .find(|m| m.name().map(|n| n.text().to_string()) == module_name)?
                            .syntax()
                            .text_range();
                        Some(
                            all[j]
                                .iter()
                                .filter(|d| twin_range.contains_inclusive(d.range.start()))
                                .map(|d| (d.code.clone(), format!("{} {:?}: {}", d.code, &twin_text[d.range].chars().take(30).collect::<String>(), d.message)))
                                .collect(),
                        )
                    });
                    let at_typing = ours.iter().any(|d| near(d));
                    let case = format!(
                        "{name}:{} {}: as many diagnostics as the native twin, one at {}",
                        line(range.start()),
                        summary(item),
                        lc(at)
                    );
                    let Some(native) = native else {
                        cases.report(false, &case, &format!("no module {module_name:?} in a /*?typing_native*/ file"));
                        continue;
                    };
                    // `/*?placeholder*/`: rust-analyzer hands the macro a placeholder for the typed
                    // member's body, so the analysis of that body (the twin's diagnostics other
                    // than syntax errors) cannot show through the expansion.
                    let syntax_in_twin = native.iter().filter(|(code, _)| code == "syntax-error").count();
                    // As many, and of the same codes.
                    let mut want: Vec<&str> = native
                        .iter()
                        .map(|(code, _)| code.as_str())
                        .filter(|code| !placeholder || *code == "syntax-error")
                        .collect();
                    let mut seen: Vec<&str> = ours.iter().map(|d| d.code.as_str()).collect();
                    want.sort();
                    seen.sort();
                    println!(
                        "INFO {case}: {} diagnostic(s), native twin {} ({syntax_in_twin} syntax errors){}: [{}]",
                        ours.len(),
                        native.len(),
                        if placeholder { ", the typed body a placeholder" } else { "" },
                        native.iter().map(|(_, d)| d.as_str()).collect::<Vec<_>>().join("; ")
                    );
                    cases.report(
                        seen == want && at_typing,
                        &case,
                        &format!("{} here, {} in the twin; here: {}; at the typing: {at_typing}", ours.len(), native.len(), describe(&ours)),
                    );
                }
            }
            // Markers.
            let labels = labels(&text);
            let krate = sema.first_crate(file_id).unwrap();
            let dt: DisplayTarget = krate.to_display_target(db);
            for (start, marker) in markers(&text) {
                let at = TextSize::from(start + marker.len() as u32 + 5);
                // Where the marker is: `impl Kv for C / async fn len`.
                let enclosing: Vec<ast::Item> = source
                    .syntax()
                    .token_at_offset(at)
                    .right_biased()
                    .map(|t| {
                        t.parent_ancestors()
                            .filter_map(ast::Item::cast)
                            .filter(|it| matches!(it, ast::Item::Impl(_) | ast::Item::Trait(_) | ast::Item::Fn(_)))
                            .collect()
                    })
                    .unwrap_or_default();
                let within = if enclosing.is_empty() {
                    String::new()
                } else {
                    format!(" in {}", enclosing.iter().rev().map(summary).collect::<Vec<_>>().join(" / "))
                };
                // What the #[corvane] item around the marker expands to (told on a failure).
                let expansion_state = || {
                    let item = enclosing.iter().rev().find(|it| has_corvane_attr(it))?;
                    Some(match sema.expand_attr_macro(item) {
                        None => "; the #[corvane] item has no expansion".to_owned(),
                        Some(e) => format!(
                            "; the #[corvane] item expands to `{}`",
                            squash(&spaced(&e.value.value), 100)
                        ),
                    })
                };
                let here = format!("{name}:{}{within}", lc(at));
                if let Some(want) = marker.strip_prefix("type=") {
                    let Some(tok) = source.syntax().token_at_offset(at).right_biased() else {
                        continue;
                    };
                    let shown = expr_text(&tok);
                    let mut seen = Vec::new();
                    for t in sema.descend_into_macros(tok.clone()) {
                        // Containment-based mapping also sends tokens to the braces around
                        // them; only tokens of the same sort count.
                        if is_punct(t.kind()) != is_punct(tok.kind()) {
                            continue;
                        }
                        let start_at = t.text_range().start();
                        let Some(expr) = t
                            .parent_ancestors()
                            .take_while(|n| n.text_range().start() == start_at)
                            .filter_map(ast::Expr::cast)
                            .last()
                        else {
                            continue;
                        };
                        let ty = sema
                            .type_of_expr(&expr)
                            .map(|ti| ti.original.display(db, dt).to_string())
                            .unwrap_or_else(|| "no type".into());
                        let where_ = if t.parent().is_some_and(|p| sema.hir_file_for(&p).is_macro()) {
                            "(expansion)"
                        } else {
                            "(file, outside any expansion)"
                        };
                        seen.push((ty, where_));
                    }
                    let ok = seen.iter().any(|(ty, _)| ty == want);
                    let seen_s = if seen.is_empty() {
                        "no expression".to_owned()
                    } else {
                        seen.iter().map(|(t, w)| format!("`{t}` {w}")).collect::<Vec<_>>().join(", ")
                    };
                    let extra = if ok { String::new() } else { expansion_state().unwrap_or_default() };
                    cases.report(ok, &format!("{here}: type of `{shown}` is `{want}`"), &format!("saw {seen_s}{extra}"));
                } else if let Some(want) = marker.strip_prefix("complete=") {
                    let pos = FilePosition { file_id, offset: TextSize::from(start) };
                    let items = analysis.completions(&completion_config(), pos, None).unwrap();
                    let got: BTreeSet<String> = items
                        .unwrap_or_default()
                        .into_iter()
                        .map(|i| i.label.primary.to_string().split('(').next().unwrap().to_owned())
                        .collect();
                    let missing: Vec<&str> = want.split(',').filter(|w| !got.contains(*w)).collect();
                    let before = text[..start as usize].lines().last().unwrap_or("").trim();
                    cases.report(
                        missing.is_empty(),
                        &format!("{name}:{}{within}: completions after `{before}` include {want}", lc(TextSize::from(start))),
                        &format!("{} items, missing {}", got.len(), missing.join(",")),
                    );
                } else if let Some(want) = marker.strip_prefix("def=") {
                    let tok: String = text[u32::from(at) as usize..]
                        .chars()
                        .take_while(|c| c.is_alphanumeric() || *c == '_')
                        .collect();
                    let Some(&label_at) = labels.get(want) else {
                        cases.report(false, &format!("{here}: definition of `{tok}`"), &format!("no label /*@{want}*/"));
                        continue;
                    };
                    let pos = FilePosition { file_id, offset: at };
                    let cfg = ide::GotoDefinitionConfig { ra_fixture: RaFixtureConfig::default() };
                    let res = analysis.goto_definition(pos, &cfg).unwrap();
                    let targets: BTreeSet<String> = res
                        .map(|r| r.info)
                        .unwrap_or_default()
                        .into_iter()
                        .map(|t| {
                            let r = t.focus_range.unwrap_or(t.full_range);
                            if t.file_id == file_id {
                                format!("{} {:?}", lc(r.start()), &text[r])
                            } else {
                                format!("{} in another file", t.name)
                            }
                        })
                        .collect();
                    let want_s = format!("{} {:?}", lc(label_at), text[u32::from(label_at) as usize..]
                        .chars().take_while(|c| c.is_alphanumeric() || *c == '_').collect::<String>());
                    let ok = targets.len() == 1 && targets.contains(&want_s);
                    cases.report(
                        ok,
                        &format!("{here}: definition of `{tok}` is {want_s}"),
                        &format!("goes to {targets:?}"),
                    );
                } else if let Some(want) = marker.strip_prefix("hover=") {
                    let range = ide::FileRange { file_id, range: TextRange::empty(at) };
                    let markup = analysis
                        .hover(&hover_config(), range)
                        .unwrap()
                        .map(|h| h.info.markup.to_string())
                        .unwrap_or_default();
                    let sections: Vec<&str> = markup.split("\n\n---\n").filter(|s| !s.trim().is_empty()).collect();
                    let ok = sections.len() == 1 && sections[0].contains(want);
                    let tok: String = text[u32::from(at) as usize..]
                        .chars()
                        .take_while(|c| c.is_alphanumeric() || *c == '_')
                        .collect();
                    cases.report(
                        ok,
                        &format!("{here}: hover on `{tok}` shows `{want}` alone"),
                        &format!("{} results: {}", sections.len(), squash(&sections.join(" | "), 300)),
                    );
                } else if !matches!(marker.as_str(), "control" | "typing" | "typing_native" | "error" | "placeholder") {
                    cases.report(false, &format!("{here}: marker"), &format!("unknown marker /*?{marker}*/"));
                }
            }
        }
    });
    if let Some(expanded) = args.get(5) {
        compare_with_rustc(db, &analysis, &files, expanded, &mut cases);
    }
    println!("COUNT {} passed, {} failed", cases.passed, cases.failed);
}

/// The tokens of an expansion that rust-analyzer places neither at the call site (which it puts at
/// the macro function's name, in the macro's own source) nor at the start of a token of the file
/// (a user token, or a span borrowed from one): a range made up by the host, pointing at an
/// arbitrary place.
fn misplaced_tokens(
    db: &RootDatabase,
    analysis: &ide::Analysis,
    file_id: vfs::FileId,
    source: &ast::SourceFile,
    exp: &hir::InFile<SyntaxNode>,
) -> Vec<String> {
    let hir::HirFileId::MacroFile(call) = exp.file_id else { return Vec::new() };
    let sdb = db as &dyn ide_db::base_db::SourceDatabase;
    let mut out = Vec::new();
    let mut count = 0;
    for tok in exp.value.descendants_with_tokens().filter_map(|e| e.into_token()).filter(|t| !t.kind().is_trivia()) {
        // Where the token's span points, whatever its hygiene.
        let (range, _) = hir_expand::span_for_offset(sdb, call.expansion_span_map(sdb), tok.text_range().start());
        let in_file = range.file_id.file_id(sdb) == file_id && source.syntax().text_range().contains_range(range.range);
        let at_token = in_file
            && source
                .syntax()
                .token_at_offset(range.range.start())
                .any(|t| t.text_range().start() == range.range.start() && t.kind() != SyntaxKind::WHITESPACE);
        let file_text = analysis.file_text(range.file_id.file_id(sdb)).unwrap();
        let (start, end) = (usize::from(range.range.start()), usize::from(range.range.end()));
        let seen = file_text.get(start..end).unwrap_or("");
        let at_macro_name = seen == "corvane" && file_text[..start].ends_with("pub fn ");
        if !at_token && !at_macro_name {
            count += 1;
            if out.len() < 6 {
                out.push(format!("`{}` at {:?} ({:?})", tok.text(), range.range, seen.chars().take(12).collect::<String>()));
            }
        }
    }
    if count > out.len() {
        out.push(format!("{} more", count - out.len()));
    }
    out
}

/// Every `#[corvane]` item of the case crate, also those a `macro_rules!` call writes, expanded by
/// the server, against the items of rustc's expansion of the same crate.
fn compare_with_rustc(
    db: &RootDatabase,
    analysis: &ide::Analysis,
    files: &[(String, vfs::FileId)],
    expanded: &str,
    cases: &mut Cases,
) {
    let Ok(rustc_text) = std::fs::read_to_string(expanded) else {
        cases.report(false, "rustc's expansion of the case crate", &format!("cannot read {expanded}"));
        return;
    };
    let rustc_file = syntax::SourceFile::parse(&rustc_text, syntax::Edition::Edition2021).tree();
    let rustc_items: Vec<Vec<String>> = rustc_file
        .syntax()
        .descendants()
        .filter(|n| matches!(n.kind(), SyntaxKind::IMPL | SyntaxKind::TRAIT))
        .map(|n| normalised_tokens(&n))
        .collect();
    hir::attach_db(db, || {
        let sema = Semantics::new(db);
        for (name, file_id) in files {
            let text = analysis.file_text(*file_id).unwrap();
            if !name.starts_with("cases/") || text.contains("/*?typing*/") {
                continue;
            }
            let index = analysis.file_line_index(*file_id).unwrap();
            let source = sema.parse_guess_edition(*file_id);
            // The attributed items of the file and of the macro calls in it, by the line of the
            // item or of the call that writes it.
            let mut attributed: Vec<(u32, ast::Item)> = Vec::new();
            for node in source.syntax().descendants() {
                let line = index.line_col(node.text_range().start()).line + 1;
                if let Some(item) = ast::Item::cast(node.clone()).filter(has_corvane_attr) {
                    attributed.push((line, item));
                } else if let Some(call) = ast::MacroCall::cast(node) {
                    if let Some(exp) = sema.expand_macro_call(&call) {
                        attributed.extend(
                            exp.value.descendants().filter_map(ast::Item::cast).filter(has_corvane_attr).map(|it| (line, it)),
                        );
                    }
                }
            }
            for (line, item) in attributed {
                let case = format!("{name}:{line} {}: the server's expansion is rustc's", summary(&item));
                let Some(exp) = sema.expand_attr_macro(&item) else {
                    cases.report(false, &case, "no expansion");
                    continue;
                };
                let ours = normalised_tokens(&exp.value.value);
                if ours.windows(2).any(|w| w[0] == "!" && matches!(w[1].as_str(), "(" | "[" | "{")) {
                    // rustc's printed expansion shows the macros called in the bodies expanded.
                    println!("INFO {case}: not compared, the item calls a macro");
                    continue;
                }
                if rustc_items.iter().any(|r| same_but_parentheses(&ours, r)) {
                    cases.report(true, &case, "");
                    continue;
                }
                // The rustc item sharing the longest prefix, and where they part.
                let (best, common) = rustc_items
                    .iter()
                    .map(|r| (r, r.iter().zip(&ours).take_while(|(a, b)| a == b).count()))
                    .max_by_key(|(_, n)| *n)
                    .unwrap_or((&ours, 0));
                let from = common.saturating_sub(8);
                cases.report(
                    false,
                    &case,
                    &format!(
                        "after `{}`: server `{}`, rustc `{}`",
                        ours[from..common].join(" "),
                        ours[common..].iter().take(8).cloned().collect::<Vec<_>>().join(" "),
                        best[common.min(best.len())..].iter().take(8).cloned().collect::<Vec<_>>().join(" ")
                    ),
                );
            }
        }
    });
}

/// Whether the server's tokens are rustc's but for parentheses of their own: rust-analyzer
/// parenthesises an expression it substitutes for a `macro_rules!` fragment, where rustc keeps an
/// invisible group.
fn same_but_parentheses(ours: &[String], theirs: &[String]) -> bool {
    let (mut i, mut j) = (0, 0);
    let mut open: Vec<bool> = Vec::new(); // per open parenthesis of ours: whether rustc has it too
    while i < ours.len() {
        match ours[i].as_str() {
            "(" if theirs.get(j).map(String::as_str) != Some("(") => {
                open.push(false);
                i += 1;
                continue;
            }
            "(" => open.push(true),
            ")" if open.last() == Some(&false) => {
                open.pop();
                i += 1;
                continue;
            }
            ")" => {
                open.pop();
            }
            _ => {}
        }
        if theirs.get(j) != Some(&ours[i]) {
            return false;
        }
        i += 1;
        j += 1;
    }
    j == theirs.len()
}

/// The tokens of an item, spacing aside: punctuation one character at a time (rustc's printer and
/// rust-analyzer's expansion glue it differently), doc attributes left out (rustc prints them as
/// comments), and a comma before a closing delimiter, `>` or a body dropped (rustc's printer
/// drops trailing commas).
fn normalised_tokens(node: &SyntaxNode) -> Vec<String> {
    let mut out: Vec<String> = Vec::new();
    for tok in node.descendants_with_tokens().filter_map(|e| e.into_token()) {
        if tok.kind().is_trivia() {
            continue;
        }
        if tok.kind().is_punct() && tok.kind() != SyntaxKind::LIFETIME_IDENT {
            out.extend(tok.text().chars().map(String::from));
        } else {
            out.push(tok.text().to_owned());
        }
    }
    let mut kept: Vec<String> = Vec::new();
    let mut i = 0;
    while i < out.len() {
        let doc = out[i] == "#"
            && out.get(i + 1).is_some_and(|t| t == "[")
            && out.get(i + 2).is_some_and(|t| t == "doc")
            && out.get(i + 3).is_some_and(|t| t == "=")
            && out.get(i + 5).is_some_and(|t| t == "]");
        if doc {
            i += 6;
            continue;
        }
        let trailing = out[i] == "," && out.get(i + 1).is_some_and(|t| matches!(t.as_str(), ")" | "]" | "}" | ">" | "{"));
        if !trailing {
            kept.push(out[i].clone());
        }
        i += 1;
    }
    kept
}

fn has_corvane_attr(item: &ast::Item) -> bool {
    item.attrs().any(|a| {
        a.path()
            .and_then(|p| p.segment())
            .and_then(|s| s.name_ref())
            .is_some_and(|n| n.text() == "corvane")
    })
}

/// `impl Store for Memory`, `pub trait Store: Send + Sync`: the item's head, attributes left out.
fn summary(item: &ast::Item) -> String {
    // A macro's expansion has no whitespace between its tokens: one space each then.
    let expanded = !item.syntax().text().contains_char(' ');
    let mut pieces = Vec::new();
    for el in item.syntax().children_with_tokens() {
        if el.kind() == SyntaxKind::ATTR || el.kind().is_trivia() && pieces.is_empty() {
            continue;
        }
        if matches!(el.kind(), SyntaxKind::ASSOC_ITEM_LIST | SyntaxKind::BLOCK_EXPR | SyntaxKind::SEMICOLON | SyntaxKind::PARAM_LIST) {
            break;
        }
        pieces.push(match &el {
            syntax::NodeOrToken::Node(n) if expanded => spaced(n),
            _ => el.to_string(),
        });
    }
    squash(&pieces.join(if expanded { " " } else { "" }), 60)
}

fn squash(s: &str, max: usize) -> String {
    let s = s.split_whitespace().collect::<Vec<_>>().join(" ");
    if s.chars().count() > max { s.chars().take(max).collect::<String>() + "…" } else { s }
}

/// A macro expansion's text, its tokens separated by spaces (an expansion has no whitespace).
fn spaced(node: &SyntaxNode) -> String {
    node.descendants_with_tokens()
        .filter_map(|e| e.into_token())
        .map(|t| t.text().to_owned())
        .collect::<Vec<_>>()
        .join(" ")
}

fn is_punct(k: SyntaxKind) -> bool {
    k.is_punct()
}

/// The outermost expression in the file starting at `tok`, as text.
fn expr_text(tok: &syntax::SyntaxToken) -> String {
    let start = tok.text_range().start();
    tok.parent_ancestors()
        .take_while(|n: &SyntaxNode| n.text_range().start() == start)
        .filter_map(ast::Expr::cast)
        .last()
        .map(|e| squash(&strip_comments(&e.syntax().text().to_string()), 40))
        .unwrap_or_else(|| tok.text().to_owned())
}

fn strip_comments(s: &str) -> String {
    let mut out = String::new();
    let mut rest = s;
    while let Some(i) = rest.find("/*") {
        out.push_str(&rest[..i]);
        rest = rest[i..].find("*/").map_or("", |j| &rest[i + j + 2..]);
    }
    out + rest
}

fn markers(text: &str) -> Vec<(u32, String)> {
    let mut out = Vec::new();
    let mut from = 0;
    while let Some(i) = text[from..].find("/*?") {
        let s = from + i;
        let e = text[s..].find("*/").map(|j| s + j).unwrap();
        out.push((s as u32, text[s + 3..e].to_owned()));
        from = e;
    }
    out
}

/// `/*@name*/`: name -> offset of what follows the comment.
fn labels(text: &str) -> std::collections::HashMap<String, TextSize> {
    let mut out = std::collections::HashMap::new();
    let mut from = 0;
    while let Some(i) = text[from..].find("/*@") {
        let s = from + i;
        let e = text[s..].find("*/").map(|j| s + j).unwrap();
        out.insert(text[s + 3..e].to_owned(), TextSize::from((e + 2) as u32));
        from = e;
    }
    out
}

fn hover_config() -> ide::HoverConfig<'static> {
    ide::HoverConfig {
        links_in_hover: false,
        memory_layout: None,
        documentation: false,
        keywords: false,
        format: ide::HoverDocFormat::PlainText,
        max_trait_assoc_items_count: None,
        max_fields_count: None,
        max_enum_variants_count: None,
        max_subst_ty_len: ide::SubstTyLen::Unlimited,
        show_drop_glue: false,
        ra_fixture: RaFixtureConfig::default(),
    }
}

fn completion_config() -> CompletionConfig<'static> {
    CompletionConfig {
        enable_postfix_completions: false,
        enable_imports_on_the_fly: false,
        enable_self_on_the_fly: true,
        enable_private_editable: false,
        enable_term_search: false,
        term_search_fuel: 200,
        full_function_signatures: false,
        callable: Some(CallableSnippets::FillArguments),
        add_colons_to_module: true,
        add_semicolon_to_unit: true,
        snippet_cap: SnippetCap::new(true),
        insert_use: InsertUseConfig {
            granularity: ImportGranularity::Crate,
            prefix_kind: hir::PrefixKind::Plain,
            enforce_granularity: true,
            group: true,
            skip_glob_imports: true,
        },
        prefer_no_std: false,
        prefer_prelude: true,
        prefer_absolute: false,
        snippets: Vec::new(),
        limit: None,
        fields_to_resolve: CompletionFieldsToResolve::empty(),
        exclude_flyimport: vec![],
        exclude_traits: &[],
        enable_auto_await: true,
        enable_auto_iter: true,
        ra_fixture: RaFixtureConfig::default(),
    }
}
