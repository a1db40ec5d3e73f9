<?php
// Relays one browser request to the session's storage server through the
// requestor and answers with what it returns. The requestor is run with an
// argument list (no shell); its answer on standard output is a frame: the
// content type, the session token and the body, each behind its length.
// The copy beside this page; the product's own when that is missing.
$requestor = __DIR__ . "/bin/arvorequestor";
if (!is_executable($requestor)) {
    $requestor = "%ARVO_BIN_PATH%/arvorequestor";
}
// The product's web root, for pages that link its files.
$htmlRoot = "%ARVO_HTML_PATH%";

session_start();
$token = isset($_SESSION['arvo_token']) ? $_SESSION['arvo_token'] : '';
$path = isset($_GET['path']) ? $_GET['path'] : '/index.htm';
$language = isset($_SERVER['HTTP_ACCEPT_LANGUAGE']) ? substr($_SERVER['HTTP_ACCEPT_LANGUAGE'], 0, 2) : 'en';
$method = $_SERVER['REQUEST_METHOD'];
$query = $method === 'POST' ? file_get_contents('php://input') : (isset($_GET['query']) ? $_GET['query'] : '');

$arguments = array($requestor, '', $token, $path, '', $language, $method, '', '', '', $query);
$process = proc_open($arguments, array(1 => array('pipe', 'w'), 2 => array('file', '/dev/null', 'a')), $pipes);
if (!is_resource($process)) {
    http_response_code(503);
    exit;
}
$frame = stream_get_contents($pipes[1]);
fclose($pipes[1]);
proc_close($process);

$at = 0;
function take_short($frame, &$at)
{
    $length = ord($frame[$at]);
    $text = substr($frame, $at + 1, $length);
    $at += 1 + $length;
    return $text;
}
if (strlen($frame) < 6) {
    http_response_code(502);
    exit;
}
$type = take_short($frame, $at);
$_SESSION['arvo_token'] = take_short($frame, $at);
$length = unpack('V', substr($frame, $at, 4))[1];
header('Content-Type: ' . $type);
echo substr($frame, $at + 4, $length);
